// The PDF export in the real program, as a user makes it: a stored 60-line invoice opened in the
// editor, previewed, and exported with "Descargar archivo" into a file chosen in the native save
// dialog. Each export is timed in the page, from the start of its first phase, rendering (right after
// the dialog closes), to the success notice (after the host wrote the file), so the time the dialog
// takes to answer is not counted; the longest stall of the page's event loop is measured with it,
// each phase's time read from the export's own performance measures, and the written file checked
// with pdfinfo.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import {
  PNG_2X2,
  answerSaveDialog,
  byText,
  click,
  invokeInPage,
  openPreview,
  storeInvoice,
} from "../../e2e/support/index.mjs";

export const LINES = 60;
export const NUMBER = "F-2025/0012";

// The company's logo comes from the host's asset protocol: drawing it must not taint the canvas.
async function storeLogo(driver, dirs) {
  const logo = path.join(dirs.home, "logo.png");
  writeFileSync(logo, PNG_2X2);
  const stored = await invokeInPage(driver, "copy_logo_to_assets", { sourcePath: logo });
  if (!stored.ok) throw new Error(`copy_logo_to_assets: ${JSON.stringify(stored.error)}`);
}

// Marks the success notice and keeps the page's event loop stalls (gaps in a 5 ms timer) with
// their times, so that those after the export's start can be picked out.
const ARM = `
  const marks = (window.__exportMarks = { gaps: [] });
  let last = performance.now();
  const meter = setInterval(() => {
    const now = performance.now();
    if (now - last > 10) marks.gaps.push([now, now - last]);
    last = now;
  }, 5);
  const observer = new MutationObserver(() => {
    const now = performance.now();
    if (marks.end === undefined && document.body.textContent.includes("PDF guardado:")) {
      marks.end = now;
      marks.gaps.push([now, now - last]);
      clearInterval(meter);
      observer.disconnect();
    }
    if (document.body.textContent.includes("Alternativa:")) marks.failed = document.body.textContent;
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });`;

// The export's own phases: ui/src/export/exportPdf.ts leaves a performance measure for each.
const PHASES = `
  return performance.getEntriesByType("measure")
    .filter((entry) => entry.name.startsWith("export: "))
    .map((entry) => ({ name: entry.name.slice("export: ".length), start: entry.startTime,
      ms: entry.duration }));`;

async function exportOnce(driver, file) {
  await driver.executeScript(ARM);
  await click(driver, byText("button", "Descargar archivo"));
  await answerSaveDialog(file);
  const marks = await driver.wait(async () => {
    const now = await driver.executeScript("return window.__exportMarks");
    if (now.failed) throw new Error(`export failed: ${now.failed}`);
    return now.end !== undefined ? now : null;
  }, 180_000);
  // Let the notice go before the next export.
  await driver
    .wait(
      async () =>
        !(await driver.executeScript("return document.body.textContent.includes('PDF guardado:')")),
      10_000,
    )
    .catch(() => {});
  const measures = await driver.executeScript(PHASES);
  const start = Math.min(...measures.map((measure) => measure.start));
  const pdf = readFileSync(file);
  const pages = Number(
    execFileSync("pdfinfo", [file])
      .toString()
      .match(/Pages:\s+(\d+)/)[1],
  );
  return {
    ms: marks.end - start,
    stall: Math.max(0, ...marks.gaps.filter(([at]) => at > start).map(([, gap]) => gap)),
    phases: Object.fromEntries(measures.map((measure) => [measure.name, measure.ms])),
    bytes: pdf.length,
    pages,
  };
}

/**
 * In a started program: stores the logo and the invoice, opens its preview, and exports it `runs`
 * times into the home folder (export-0.pdf, …). Returns each export's figures and its file.
 */
export async function measureAppExport({ driver, dirs }, runs) {
  await storeLogo(driver, dirs);
  await storeInvoice(driver, { number: NUMBER, lines: LINES });
  await openPreview(driver, NUMBER);
  const results = [];
  for (let i = 0; i < runs; i++) {
    const file = path.join(dirs.home, `export-${i}.pdf`);
    results.push({ ...(await exportOnce(driver, file)), file });
  }
  return results;
}
