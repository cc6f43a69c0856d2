#!/usr/bin/env node
// PDF export in the real program (build/e2e/tallio-local from `make e2e-build`, or the build
// TALLIO_BINARY names, as bench/run does), driven through the end-to-end harness: a stored
// 60-line invoice is opened in the editor, previewed, and exported with "Descargar archivo" into
// a file chosen in the native save dialog. The export is timed in the page, from the renderer's
// first step (it mounts its copy of the page in an iframe right after the dialog closes) to the
// success notice (after the host wrote the file), so the time the dialog takes to answer is not
// counted. Also reports the longest stall of the page's event loop and checks the written file
// with pdfinfo. (WebKit's own print-to-PDF of the same page, the floor, is measured by
// export-webkit.mjs: WebKit ignores print requests from a driven page.)
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import {
  PNG_2X2,
  answerSaveDialog,
  byText,
  click,
  invokeInPage,
  openPreview,
  startApp,
  storeInvoice,
} from "../e2e/support/index.mjs";

const RUNS = 3;
const LINES = 60;
const NUMBER = "F-2025/0012";

// The company's logo comes from the host's asset protocol: drawing it must not taint the canvas.
async function storeLogo(driver, dirs) {
  const logo = path.join(dirs.home, "logo.png");
  writeFileSync(logo, PNG_2X2);
  const stored = await invokeInPage(driver, "copy_logo_to_assets", { sourcePath: logo });
  if (!stored.ok) throw new Error(`copy_logo_to_assets: ${JSON.stringify(stored.error)}`);
}

// Marks the renderer's start and end (its copy of the page lives in an iframe while it renders),
// the success notice and the longest stall.
const ARM = `
  const marks = (window.__exportMarks = { stall: 0 });
  let last = performance.now();
  const meter = setInterval(() => {
    const now = performance.now();
    if (marks.start !== undefined) marks.stall = Math.max(marks.stall, now - last);
    last = now;
  }, 5);
  const observer = new MutationObserver(() => {
    const now = performance.now();
    const cloning = document.querySelector("body > iframe") !== null;
    if (marks.start === undefined && cloning) {
      marks.start = now;
      last = now;
    }
    if (marks.start !== undefined && marks.rendered === undefined && !cloning) marks.rendered = now;
    if (marks.end === undefined && document.body.textContent.includes("PDF guardado:")) {
      marks.end = now;
      marks.stall = Math.max(marks.stall, now - last);
      clearInterval(meter);
      observer.disconnect();
    }
    if (document.body.textContent.includes("Alternativa:")) marks.failed = document.body.textContent;
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });`;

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
  const pdf = readFileSync(file);
  const pages = Number(
    execFileSync("pdfinfo", [file])
      .toString()
      .match(/Pages:\s+(\d+)/)[1],
  );
  return {
    ms: marks.end - marks.start,
    render: marks.rendered - marks.start,
    stall: marks.stall,
    bytes: pdf.length,
    pages,
  };
}

const app = await startApp();
try {
  const { driver, dirs } = app;
  await storeLogo(driver, dirs);
  await storeInvoice(driver, { number: NUMBER, lines: LINES });
  await openPreview(driver, NUMBER);
  const runs = [];
  for (let i = 0; i <= RUNS; i++)
    runs.push(await exportOnce(driver, path.join(dirs.home, `export-${i}.pdf`)));
  // EXPORT_BENCH_KEEP=/some/dir keeps the first exported file.
  if (process.env.EXPORT_BENCH_KEEP) {
    copyFileSync(
      path.join(dirs.home, "export-0.pdf"),
      path.join(process.env.EXPORT_BENCH_KEEP, "app.pdf"),
    );
  }
  const [first, ...warm] = runs;
  const median = (key) =>
    warm.map((run) => run[key]).sort((a, b) => a - b)[Math.floor(warm.length / 2)];
  console.log(
    `${LINES}-line invoice exported by the program; first export, then median of ${RUNS}`,
  );
  console.log(
    `  first ${first.ms.toFixed(0)} ms, then ${median("ms").toFixed(0)} ms;` +
      ` (render ${median("render").toFixed(0)} ms, then encoding, PDF and writing);` +
      ` longest stall ${median("stall").toFixed(0)} ms; ${first.bytes} bytes, ${first.pages} pages`,
  );
} finally {
  await app.quit();
}
