import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <p className="p-6 text-sm text-gray-500">Cargando…</p>
  </StrictMode>,
);
