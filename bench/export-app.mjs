#!/usr/bin/env node
// PDF export in the real program (build/e2e/tallio-local from `make e2e-build`, or the build
// TALLIO_BINARY names, as bench/run does), driven through the end-to-end harness: a stored
// 60-line invoice is opened in the editor, previewed, and exported with "Descargar archivo" into
// a file chosen in the native save dialog. The export is timed in the page, from its first phase
// (rendering, right after the dialog closes) to the success notice (after the host wrote the
// file), so the time the dialog takes to answer is not counted. Also reports the time of each of
// the export's phases, the longest stall of the page's event loop, and checks the written file
// with pdfinfo. (WebKit's own print-to-PDF of the same page, the floor, is measured by
// export-webkit.mjs: WebKit ignores print requests from a driven page.)
import { copyFileSync } from "node:fs";
import path from "node:path";

import { startApp } from "../e2e/support/index.mjs";
import { LINES, measureAppExport } from "./lib/appExport.mjs";

const RUNS = 3;

const app = await startApp();
try {
  const { dirs } = app;
  const runs = await measureAppExport(app, RUNS + 1);
  // EXPORT_BENCH_KEEP=/some/dir keeps the first exported file.
  if (process.env.EXPORT_BENCH_KEEP) {
    copyFileSync(
      path.join(dirs.home, "export-0.pdf"),
      path.join(process.env.EXPORT_BENCH_KEEP, "app.pdf"),
    );
  }
  const [first, ...warm] = runs;
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  console.log(
    `${LINES}-line invoice exported by the program; first export, then median of ${RUNS}`,
  );
  console.log(
    `  first ${first.ms.toFixed(0)} ms, then ${median(warm.map((run) => run.ms)).toFixed(0)} ms;` +
      ` longest stall ${median(warm.map((run) => run.stall)).toFixed(0)} ms;` +
      ` ${first.bytes} bytes, ${first.pages} pages`,
  );
  const phases = Object.keys(first.phases).map(
    (name) => `${name} ${median(warm.map((run) => run.phases[name])).toFixed(0)}`,
  );
  console.log(`  phases, median ms: ${phases.join(", ")}`);
} finally {
  await app.quit();
}
