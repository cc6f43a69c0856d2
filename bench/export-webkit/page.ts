// The printable page of a 60-line invoice, and the export paths the bench driver times on it.
import { createElement } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import { computeTotals, newDocument } from "../../ui/src/documents/model";
import { exportPdf, type ExportSteps } from "../../ui/src/export/exportPdf";
import { bytesToBase64 } from "../../ui/src/export/binaryText";
import { buildPdf } from "../../ui/src/export/pdfBuilder";
import { drawnHeight, pageOffsets } from "../../ui/src/export/pageSlices";
import { encodeRaster } from "../../ui/src/export/rasterEncoding";
import { renderPage } from "../../ui/src/export/renderPage";
import { PrintableDocument } from "../../ui/src/print";
import { defaultSettings } from "../../ui/src/domain/companySettings";
import "./page.css";

const settings = {
  ...defaultSettings(),
  company_name: "Estudio Ejemplo S.L.",
  address: "Calle Mayor 1, 2º\n28001 Madrid",
  email: "hola@ejemplo.es",
  phone: "+34 910 000 000",
  tax_id_value: "B12345678",
};
const draft = newDocument("invoice", settings);
const long = computeTotals({
  ...draft,
  number: "F-2025/0012",
  issue_date: "2025-03-05",
  due_date: "2025-04-04",
  irpf_rate: 15,
  notes: "Pago por transferencia a 30 días.\nGracias por su confianza.",
  client: {
    id: 1,
    name: "Cliente Ejemplo S.A.",
    tax_id: "A87654321",
    address: "Avenida de la Constitución 10\n41001 Sevilla",
    email: "compras@cliente.es",
    created_at: "",
    updated_at: "",
  },
  items: Array.from({ length: 60 }, (_, i) => ({
    position: i,
    concept: `Servicio de consultoría técnica, partida ${i + 1}`,
    qty: 1 + (i % 7) * 0.5,
    unit_price: 120 + i * 13.5,
    line_total: 0,
    _key: `line-${i}`,
  })),
});

// A one-line invoice fits the page's minimum height: it must give a one-page PDF.
const short = computeTotals({ ...long, items: long.items.slice(0, 1), notes: null });
const documents = { long, short };

const root = createRoot(document.getElementById("pdf-print-root")!);
const page = { current: null as HTMLDivElement | null };
function show(kind: keyof typeof documents) {
  flushSync(() =>
    root.render(
      createElement(PrintableDocument, {
        document: documents[kind],
        settings,
        logoUrl: null,
        previewRef: page,
      }),
    ),
  );
}
show("long");

/** Longest time the page's event loop was blocked while `run` ran, sampled every 5 ms. */
async function withStallMeter<T>(
  run: () => Promise<T>,
): Promise<{ result: T; longestStallMs: number }> {
  let last = performance.now();
  let longest = 0;
  const timer = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, 5);
  try {
    const result = await run();
    return { result, longestStallMs: Math.max(longest, performance.now() - last) };
  } finally {
    clearInterval(timer);
  }
}

type Timings = Record<string, number>;

async function ours(): Promise<{ timings: Timings; base64: string }> {
  const timings: Timings = {};
  let base64 = "";
  const mark = async <T>(name: string, step: () => Promise<T>): Promise<T> => {
    const start = performance.now();
    const { result, longestStallMs } = await withStallMeter(step);
    timings[`${name}Ms`] = performance.now() - start;
    timings[`${name}StallMs`] = longestStallMs;
    return result;
  };
  const steps: ExportSteps = {
    chooseSavePath: async () => "/tmp/bench.pdf",
    renderPage: (element) => mark("render", () => renderPage(element)),
    buildPdf: (rendered) =>
      mark("encodeAndBuild", async () =>
        buildPdf(
          await encodeRaster(rendered, () => new Promise((r) => setTimeout(r, 0))),
          rendered.texts,
        ),
      ),
    writeFile: async (_path, data) => {
      base64 = data;
    },
  };
  await exportPdf(page.current!, "F-2025_0012.pdf", steps);
  return { timings, base64 };
}

/** The rendered page's pixels in one canvas. */
async function renderCanvas(element: HTMLElement): Promise<HTMLCanvasElement> {
  const rendered = await renderPage(element);
  const canvas = document.createElement("canvas");
  canvas.width = rendered.width;
  canvas.height = rendered.height;
  const context = canvas.getContext("2d")!;
  for (let top = 0; top < rendered.height; top += 512) {
    const rows = Math.min(512, rendered.height - top);
    const pixels = new ImageData(rendered.readRows(top, rows), rendered.width, rows);
    context.putImageData(pixels, 0, top);
  }
  return canvas;
}

/** jsPDF's own image path: the canvas as a PNG data URL, decoded and recompressed by jsPDF. */
async function pngFast(): Promise<{ timings: Timings; base64: string }> {
  const timings: Timings = {};
  let start = performance.now();
  const canvas = await renderCanvas(page.current!);
  timings.renderMs = performance.now() - start;
  start = performance.now();
  const dataUrl = canvas.toDataURL("image/png");
  const { jsPDF } = await import("jspdf");
  const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  const w = pdf.internal.pageSize.getWidth();
  const d = drawnHeight(canvas.width, canvas.height, w);
  pageOffsets(d, pdf.internal.pageSize.getHeight()).forEach((top, k) => {
    if (k > 0) pdf.addPage();
    pdf.addImage(dataUrl, "PNG", 0, top, w, d, "page", "FAST");
  });
  const bytes = new Uint8Array(pdf.output("arraybuffer"));
  timings.encodeAndBuildMs = performance.now() - start;
  return { timings, base64: bytesToBase64(bytes) };
}

const variants = { ours, pngFast };

declare global {
  interface Window {
    benchExport(variant: keyof typeof variants): Promise<unknown>;
    benchShow(kind: keyof typeof documents): void;
    benchReady: boolean;
  }
}

window.benchExport = async (variant) => {
  const start = performance.now();
  const { result, longestStallMs } = await withStallMeter(variants[variant]);
  return {
    ...result.timings,
    totalMs: performance.now() - start,
    longestStallMs,
    base64: result.base64,
    pageWidthPx: page.current!.getBoundingClientRect().width,
    pageHeightPx: page.current!.getBoundingClientRect().height,
  };
};
window.benchShow = show;
window.benchReady = true;
