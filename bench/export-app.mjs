#!/usr/bin/env node
// PDF export in the real program (build/e2e/tallio-local from `make e2e-build`, or the build
// TALLIO_BINARY names, as bench/run does), driven through the end-to-end harness: a stored
// 60-line invoice is opened in the editor, previewed, and exported with "Descargar archivo" into
// a file chosen in the native save dialog. The export is timed in the page, from the renderer's
// first step (it mounts its copy of the page in an iframe right after the dialog closes) to the
// success notice (after the host wrote the file), so the time the dialog takes to answer is not
// counted. Also reports the longest stall of the page's event loop and checks the written file
// with pdfinfo. (WebKit's own print-to-PDF, the floor, cannot be driven here: WebKitWebDriver 2.50
// has no print command and the print dialog belongs to the system.)
import { execFileSync } from "node:child_process";
import { copyFileSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { PNG_2X2, answerSaveDialog, invokeInPage, startApp } from "../e2e/support/index.mjs";

// selenium-webdriver is installed for the end-to-end tests.
const fromE2e = createRequire(new URL("../e2e/package.json", import.meta.url));
const { By, until } = await import(pathToFileURL(fromE2e.resolve("selenium-webdriver")).href);

const RUNS = 3;
const LINES = 60;
const round2 = (x) => Math.round((x + Number.EPSILON) * 100) / 100;

async function sql(driver, db, query, values) {
  const reply = await invokeInPage(driver, "plugin:sql|execute", { db, query, values });
  if (!reply.ok) throw new Error(`${query}: ${JSON.stringify(reply.error)}`);
  return reply.value;
}

// The company's logo comes from the host's asset protocol: drawing it must not taint the canvas.
async function storeLogo(driver, dirs) {
  const logo = path.join(dirs.home, "logo.png");
  writeFileSync(logo, PNG_2X2);
  const stored = await invokeInPage(driver, "copy_logo_to_assets", { sourcePath: logo });
  if (!stored.ok) throw new Error(`copy_logo_to_assets: ${JSON.stringify(stored.error)}`);
}

async function storeInvoice(driver) {
  const loaded = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  if (!loaded.ok) throw new Error(`sql load: ${JSON.stringify(loaded.error)}`);
  const db = loaded.value;
  const items = Array.from({ length: LINES }, (_, i) => {
    const qty = 1 + (i % 7) * 0.5;
    const unitPrice = 120 + i * 13.5;
    return [
      i,
      `Servicio de consultoría técnica, partida ${i + 1}`,
      qty,
      unitPrice,
      round2(qty * unitPrice),
    ];
  });
  const subtotal = round2(items.reduce((sum, item) => sum + item[4], 0));
  const tax = round2(subtotal * 0.21);
  const irpf = round2(subtotal * 0.15);
  const [, id] = await sql(
    driver,
    db,
    `INSERT INTO documents (type, number, status, client_id, issue_date, due_date, currency_symbol,
       tax_name, tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)`,
    [
      "invoice",
      "F-2025/0012",
      "draft",
      null,
      "2025-03-05",
      "2025-04-04",
      "€",
      "IVA",
      21,
      15,
      "Pago por transferencia a 30 días.",
      subtotal,
      tax,
      irpf,
      round2(subtotal + tax - irpf),
    ],
  );
  for (const item of items) {
    await sql(
      driver,
      db,
      `INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total)
       VALUES ($1, $2, $3, $4, $5, $6)`,
      [id, ...item],
    );
  }
}

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space(.)='${text}']`);

async function click(driver, locator) {
  const element = await driver.wait(until.elementLocated(locator), 20_000);
  await driver.wait(until.elementIsEnabled(element), 60_000);
  await element.click();
}

async function openPreview(driver) {
  await click(
    driver,
    By.xpath("//nav[@aria-label='Main']//button[normalize-space(.)='Documentos']"),
  );
  await click(driver, By.css("button[aria-label='Editar']"));
  await click(driver, byText("button", "Exportar PDF"));
  await driver.wait(until.elementLocated(byText("button", "Descargar archivo")), 30_000);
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
  await storeInvoice(driver);
  await openPreview(driver);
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
