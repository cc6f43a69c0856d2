import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

export default defineConfig({
  plugins: [react(), tailwindcss()],
  resolve: {
    // jsPDF's optional renderers, which the export never uses (see the module).
    alias: [
      {
        find: /^(html2canvas|dompurify|canvg)$/,
        replacement: fileURLToPath(new URL("./src/export/optionalRenderers.ts", import.meta.url)),
      },
    ],
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
  },
  test: {
    environment: "jsdom",
    // One document and one module runner for all the files of a worker: jsdom and the libraries
    // load once, not once per file. The setup file starts each file on a fresh page (see
    // src/testing/freshPage.ts).
    isolate: false,
    server: {
      deps: {
        // The translation instance, which our modules set up when they load: evaluated again with
        // them for each file, as on a newly loaded page.
        inline: ["i18next", "react-i18next"],
      },
    },
    setupFiles: ["./src/testing/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
    passWithNoTests: true,
  },
});
