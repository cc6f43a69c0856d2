#!/usr/bin/env node
// PDF export, encoding half: from the rendered page's RGBA pixels to the PDF bytes, for a
// two-page, 60-line invoice rendered at scale 2 (1588 px wide). Compares the page's own path
// (pixels → Flate image stream → jsPDF, as ui/src/export does it) with jsPDF's PNG path, the
// baseline, and checks that the page's PDF holds the pixels exactly. Runs in node: the times are
// node's, not the web view's, but both paths run the same JavaScript and the same kind of zlib.
//
// Needs poppler-utils (pdftoppm, pdfinfo, pdfimages) to draw the test page and inspect the result.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { crc32, deflateSync } from "node:zlib";

const uiDir = join(dirname(fileURLToPath(import.meta.url)), "..", "ui");
const fromUi = createRequire(join(uiDir, "package.json"));
const { createServer } = await import(pathToFileURL(fromUi.resolve("vite")).href);
const { jsPDF } = await import(pathToFileURL(fromUi.resolve("jspdf")).href);

const WIDTH = 1588;
const LINES = 60;
const RUNS = 3;
const work = mkdtempSync(join(tmpdir(), "tallio-export-bench-"));

// Vite loads the page's TypeScript modules (and the libraries they import on demand) for node.
const vite = await createServer({
  root: uiDir,
  logLevel: "silent",
  appType: "custom",
  server: { middlewareMode: true, hmr: false, ws: false },
});
const loadUi = (path) => vite.ssrLoadModule(join(uiDir, path));

/** A tall invoice-like page of anti-aliased text and rules, drawn by poppler at 1588 px wide. */
function samplePage() {
  const heightMm = 60 + LINES * 8 + 40;
  const doc = new jsPDF({ unit: "mm", format: [210, heightMm] });
  doc.setFontSize(22).text("FACTURA", 14, 30);
  doc.setFontSize(11).text("Nº F-2025/0012", 14, 38);
  doc.setFillColor(249, 250, 251).roundedRect(14, 44, 182, 22, 2, 2, "F");
  doc.text("Cliente Ejemplo S.L. · NIF: B12345678 · Calle Mayor 1, 28001 Madrid", 20, 56);
  doc.setFontSize(9.5);
  for (let i = 0; i < LINES; i++) {
    const y = 78 + i * 8;
    doc.setTextColor(30, 41, 57).text(`Servicio de consultoría técnica, partida ${i + 1}`, 14, y);
    doc.setTextColor(54, 65, 83);
    doc.text(String(1 + (i % 7) * 0.5), 120, y, { align: "right" });
    doc.text(`${(120 + i * 13.5).toFixed(2).replace(".", ",")} €`, 155, y, { align: "right" });
    doc.setTextColor(16, 24, 40).text(`${(480 + i * 27).toFixed(2).replace(".", ",")} €`, 196, y, {
      align: "right",
    });
    doc.setDrawColor(229, 231, 235).line(14, y + 3, 196, y + 3);
  }
  writeFileSync(join(work, "sample.pdf"), Buffer.from(doc.output("arraybuffer")));
  const height = Math.round((heightMm / 210) * WIDTH);
  execFileSync("pdftoppm", [
    "-scale-to-x",
    String(WIDTH),
    "-scale-to-y",
    String(height),
    "-singlefile",
    join(work, "sample.pdf"),
    join(work, "sample"),
  ]);
  const { width, height: h, pixels } = readPpm(join(work, "sample.ppm"));
  const rgba = new Uint8ClampedArray(width * h * 4);
  for (let p = 0, q = 0; p < pixels.length; p += 3, q += 4) {
    rgba[q] = pixels[p];
    rgba[q + 1] = pixels[p + 1];
    rgba[q + 2] = pixels[p + 2];
    rgba[q + 3] = 255;
  }
  return { width, height: h, rgb: pixels, rgba };
}

function readPpm(path) {
  const bytes = readFileSync(path);
  const header = bytes
    .subarray(0, 64)
    .toString("latin1")
    .match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${path}: not an 8-bit PPM`);
  return {
    width: Number(header[1]),
    height: Number(header[2]),
    pixels: bytes.subarray(header[0].length),
  };
}

/** The PNG a canvas would give (RGBA, no filtering), made with node's zlib. */
function pngOf({ width, height, rgba }) {
  const rows = Buffer.alloc(height * (1 + width * 4));
  for (let y = 0; y < height; y++) {
    Buffer.from(rgba.buffer, y * width * 4, width * 4).copy(rows, y * (1 + width * 4) + 1);
  }
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/** jsPDF's own image path: the PNG as a data URL, decoded and re-encoded by jsPDF. */
function pngThroughJsPdf(page, dataUrl, { compression, alias }, pageOffsets, drawnHeight) {
  const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  const w = pdf.internal.pageSize.getWidth();
  const d = drawnHeight(page.width, page.height, w);
  pageOffsets(d, pdf.internal.pageSize.getHeight()).forEach((top, k) => {
    if (k > 0) pdf.addPage();
    pdf.addImage(dataUrl, "PNG", 0, top, w, d, alias, compression);
  });
  return new Uint8Array(pdf.output("arraybuffer"));
}

/** The first (cold: module loading, compilation) run and the median of the warm runs after it. */
async function timed(run) {
  const coldStart = performance.now();
  let result = await run();
  const cold = performance.now() - coldStart;
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    result = await run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return { cold, ms: times[Math.floor(RUNS / 2)], result };
}

try {
  const { encodeRaster } = await loadUi("src/export/rasterEncoding.ts");
  const { buildPdf } = await loadUi("src/export/pdfBuilder.ts");
  const { drawnHeight, pageOffsets } = await loadUi("src/export/pageSlices.ts");
  const { bytesToBase64 } = await loadUi("src/export/binaryText.ts");

  const page = samplePage();
  const rendered = {
    width: page.width,
    height: page.height,
    readRows: (top, count) =>
      page.rgba.subarray(top * page.width * 4, (top + count) * page.width * 4),
  };
  const noPause = () => Promise.resolve();
  const png = await timed(() => pngOf(page));
  const dataUrl = `data:image/png;base64,${png.result.toString("base64")}`;

  const variants = [
    ["jsPDF PNG, defaults", () => pngThroughJsPdf(page, dataUrl, {}, pageOffsets, drawnHeight)],
    [
      "jsPDF PNG, FAST, one alias",
      () =>
        pngThroughJsPdf(
          page,
          dataUrl,
          { compression: "FAST", alias: "page" },
          pageOffsets,
          drawnHeight,
        ),
    ],
    ["pixels → Flate → jsPDF (ours)", async () => buildPdf(await encodeRaster(rendered, noPause))],
  ];
  const results = [];
  for (const [name, run] of variants) {
    const { cold, ms, result } = await timed(run);
    const base64 = await timed(() => bytesToBase64(result));
    results.push({ name, cold, ms, bytes: result.length, base64Ms: base64.ms, pdf: result });
  }

  // The page's PDF must hold the page's pixels exactly, once, on as many pages as the cut gives.
  const ours = results[results.length - 1];
  writeFileSync(join(work, "ours.pdf"), ours.pdf);
  const pages = Number(
    execFileSync("pdfinfo", [join(work, "ours.pdf")])
      .toString()
      .match(/Pages:\s+(\d+)/)[1],
  );
  execFileSync("pdfimages", [join(work, "ours.pdf"), join(work, "img")]);
  // "-list" has a row per drawing of an image; column 11 is the image's object number.
  const listing = execFileSync("pdfimages", ["-list", join(work, "ours.pdf")])
    .toString()
    .trim()
    .split("\n")
    .slice(2);
  const images = new Set(listing.map((row) => row.trim().split(/\s+/)[10]));
  const extracted = readPpm(join(work, "img-000.ppm"));
  const lossless =
    extracted.width === page.width &&
    extracted.height === page.height &&
    Buffer.compare(Buffer.from(extracted.pixels), Buffer.from(page.rgb)) === 0;

  const baseline = results[1];
  console.log(
    `page raster ${page.width} × ${page.height} px (${LINES} lines); first run, then median of ${RUNS} more`,
  );
  console.log(
    `  PNG encode (stand-in for canvas.toDataURL): ${png.ms.toFixed(0)} ms, ${png.result.length} bytes`,
  );
  for (const r of results) {
    console.log(
      `  ${r.name.padEnd(30)} first ${r.cold.toFixed(0).padStart(5)} ms, then ${r.ms.toFixed(0).padStart(5)} ms` +
        `  ${String(r.bytes).padStart(9)} bytes  + Base64 ${r.base64Ms.toFixed(0)} ms`,
    );
  }
  console.log(
    `  ours vs jsPDF PNG FAST: ${(ours.ms / baseline.ms).toFixed(3)} × the time` +
      ` (PNG encode not counted for the baseline), ${(ours.bytes / baseline.bytes).toFixed(3)} × the size`,
  );
  console.log(
    `  ours: ${pages} pages, ${images.size} image object(s), pixels ${lossless ? "identical" : "DIFFERENT"}`,
  );
  if (!lossless || images.size !== 1 || pages !== 2) process.exitCode = 1;
} finally {
  rmSync(work, { recursive: true, force: true });
  await vite.close();
}
