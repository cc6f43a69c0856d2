import { afterEach, describe, expect, it, vi } from "vitest";
import { exportPdf, hostExportSteps, type ExportSteps } from "./exportPdf";
import type { RenderedPage } from "./rasterEncoding";

const element = {} as HTMLElement;

function whitePage(width: number, height: number): RenderedPage {
  return {
    width,
    height,
    readRows: (_top, count) => new Uint8ClampedArray(width * count * 4).fill(255),
  };
}

function fakeSteps(overrides: Partial<ExportSteps> = {}) {
  const calls: string[] = [];
  const steps: ExportSteps = {
    chooseSavePath: vi.fn(async (name: string) => {
      calls.push(`dialog ${name}`);
      return "/home/ana/Facturas/F-12.pdf";
    }),
    renderPage: vi.fn(async () => {
      calls.push("render");
      return whitePage(2, 2);
    }),
    buildPdf: vi.fn(async () => {
      calls.push("build");
      return Uint8Array.from([37, 80, 68, 70]);
    }),
    writeFile: vi.fn(async (path: string) => {
      calls.push(`write ${path}`);
    }),
    ...overrides,
  };
  return { steps, calls };
}

afterEach(() => {
  delete window.__TALLIO_IPC__;
});

describe("exportPdf", () => {
  it("asks for the file first, then renders, builds and writes to the chosen path", async () => {
    const { steps, calls } = fakeSteps();
    await expect(exportPdf(element, "F-12.pdf", steps)).resolves.toEqual({
      kind: "written",
      path: "/home/ana/Facturas/F-12.pdf",
    });
    expect(calls).toEqual([
      "dialog F-12.pdf",
      "render",
      "build",
      "write /home/ana/Facturas/F-12.pdf",
    ]);
    expect(steps.renderPage).toHaveBeenCalledWith(element);
    expect(steps.writeFile).toHaveBeenCalledWith("/home/ana/Facturas/F-12.pdf", "JVBERg==");
  });

  it("renders and writes nothing when the dialog is cancelled", async () => {
    const { steps, calls } = fakeSteps({ chooseSavePath: async () => null });
    await expect(exportPdf(element, "F-12.pdf", steps)).resolves.toEqual({ kind: "cancelled" });
    expect(calls).toEqual([]);
  });

  it("writes under the path exactly as chosen, without adding an extension", async () => {
    const { steps } = fakeSteps({ chooseSavePath: async () => "/tmp/factura sin extensión" });
    await expect(exportPdf(element, "F-12.pdf", steps)).resolves.toEqual({
      kind: "written",
      path: "/tmp/factura sin extensión",
    });
    expect(steps.writeFile).toHaveBeenCalledWith("/tmp/factura sin extensión", "JVBERg==");
  });

  it.each([
    [new Error("Unsupported color function"), "Unsupported color function"],
    ["tainted", "tainted"],
  ])(
    "reports a render failure (%s) with the advice to print, writing nothing",
    async (failure, message) => {
      const { steps, calls } = fakeSteps({ renderPage: () => Promise.reject(failure) });
      await expect(exportPdf(element, "F-12.pdf", steps)).rejects.toThrow(
        `No se pudo renderizar el PDF (${message}). Usa «Imprimir» → Guardar como PDF.`,
      );
      expect(calls).toEqual(["dialog F-12.pdf"]);
    },
  );

  it("passes a PDF building failure on unchanged, writing nothing", async () => {
    const failure = new Error("Invalid coordinates passed to jsPDF.addImage");
    const { steps, calls } = fakeSteps({ buildPdf: () => Promise.reject(failure) });
    await expect(exportPdf(element, "F-12.pdf", steps)).rejects.toBe(failure);
    expect(calls).toEqual(["dialog F-12.pdf", "render"]);
  });

  it("prefixes the host's message when the file cannot be written", async () => {
    const { steps } = fakeSteps({
      writeFile: () => Promise.reject("write file: Permission denied"),
    });
    await expect(exportPdf(element, "F-12.pdf", steps)).rejects.toThrow(
      /^No se pudo guardar el archivo: write file: Permission denied$/,
    );
  });

  it("hands the host the whole PDF in standard Base64", async () => {
    const bytes = Uint8Array.from({ length: 100_003 }, (_, i) => (i * 7919) % 256);
    const { steps } = fakeSteps({ buildPdf: async () => bytes });
    await exportPdf(element, "F-12.pdf", steps);
    expect(steps.writeFile).toHaveBeenCalledWith(
      "/home/ana/Facturas/F-12.pdf",
      Buffer.from(bytes).toString("base64"),
    );
  });
});

describe("hostExportSteps", () => {
  it("drives the host's save dialog and file writer with a real PDF of the rendered page", async () => {
    const host = vi.fn(async (cmd: string) =>
      cmd === "plugin:dialog|save" ? "/tmp/P_2025_7.pdf" : null,
    );
    window.__TALLIO_IPC__ = { invoke: host, convertFileSrc: (p) => p };

    // 800 × 1700 px is 446 mm high at A4 width: two pages.
    const steps = { ...hostExportSteps, renderPage: async () => whitePage(800, 1700) };
    await expect(exportPdf(element, "P_2025_7.pdf", steps)).resolves.toEqual({
      kind: "written",
      path: "/tmp/P_2025_7.pdf",
    });

    expect(host).toHaveBeenNthCalledWith(1, "plugin:dialog|save", {
      defaultPath: "P_2025_7.pdf",
      filters: [{ name: "PDF", extensions: ["pdf"] }],
    });
    expect(host).toHaveBeenCalledTimes(2);
    const [cmd, args] = host.mock.calls[1] as unknown as [
      string,
      { path: string; dataBase64: string },
    ];
    expect(cmd).toBe("write_file_base64");
    expect(args.path).toBe("/tmp/P_2025_7.pdf");
    expect(args.dataBase64).toMatch(/^[A-Za-z0-9+/]+={0,2}$/);
    const pdf = Buffer.from(args.dataBase64, "base64").toString("latin1");
    expect(pdf.startsWith("%PDF-")).toBe(true);
    expect(pdf.match(/\/Type \/Page\b/g)).toHaveLength(2);
    expect(pdf.match(/\/Subtype \/Image/g)).toHaveLength(1);
  });
});
