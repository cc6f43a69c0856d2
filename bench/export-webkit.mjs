#!/usr/bin/env node
// PDF export in the real web view (WebKitGTK, driven by WebKitWebDriver under Xvfb): the printable
// page of a 60-line invoice exported by the page's own path against jsPDF's PNG path (the
// baseline), and WebKit's own print-to-PDF of the same page (the floor: a vector PDF, no raster).
// Reports times, file sizes, page counts and the longest stall of the page's event loop.
//
// The page (bench/export-webkit/) is built with Vite from ui/src and served from 127.0.0.1; the
// browser is WebKitGTK's MiniBrowser, the same engine the desktop window embeds. The floor is
// printed by print-to-pdf (bench/print_to_pdf.cpp, built by `make bench`; PRINT_TO_PDF names it)
// into GTK's print-to-file backend, since WebKitWebDriver 2.50 has no print command. Needs xvfb,
// webkit2gtk-driver and poppler-utils (pdfinfo). Set EXPORT_BENCH_KEEP=/some/dir to keep the PDFs.
import { spawn, execFile, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, extname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { promisify } from "node:util";

const benchDir = dirname(fileURLToPath(import.meta.url));
const repo = join(benchDir, "..");
const uiDir = join(repo, "ui");
const fromUi = createRequire(join(uiDir, "package.json"));
const fromE2e = createRequire(join(repo, "e2e", "package.json"));
const load = async (require, name) => import(pathToFileURL(require.resolve(name)).href);

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const PRINT_TO_PDF =
  process.env.PRINT_TO_PDF ?? join(repo, "build", "bench", "bench", "print-to-pdf");
const RUNS = 3;
const work = mkdtempSync(join(tmpdir(), "tallio-export-webkit-"));
const keep = process.env.EXPORT_BENCH_KEEP;
const cleanups = [];

async function buildPage() {
  const { build } = await load(fromUi, "vite");
  const { default: react } = await load(fromUi, "@vitejs/plugin-react");
  const { default: tailwindcss } = await load(fromUi, "@tailwindcss/vite");
  // The bench page lives outside ui/: its bare imports resolve from ui's packages.
  const uiPackages = {
    find: /^(react|react-dom|jspdf|html2canvas-pro)(\/.*)?$/,
    replacement: `${uiDir}/node_modules/$1$2`,
  };
  await build({
    root: join(benchDir, "export-webkit"),
    base: "./",
    logLevel: "warn",
    plugins: [react(), tailwindcss()],
    resolve: { alias: [uiPackages] },
    build: { outDir: join(work, "site"), emptyOutDir: true, target: "es2022" },
  });
  return join(work, "site");
}

function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = createHttpServer((request, response) => {
    const path = join(dir, new URL(request.url, "http://x").pathname.replace(/\/$/, "/index.html"));
    if (!path.startsWith(dir) || !existsSync(path)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(path)] ?? "application/octet-stream" });
    response.end(readFileSync(path));
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => {
      cleanups.push(() => server.close());
      resolve(`http://127.0.0.1:${server.address().port}/`);
    }),
  );
}

function start(command, args, env = process.env) {
  const child = spawn(command, args, { env, stdio: "ignore" });
  cleanups.push(() => child.kill());
  return child;
}

const execFileAsync = promisify(execFile);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function startBrowser(display) {
  const port = 20000 + Math.floor(Math.random() * 20000);
  start("WebKitWebDriver", [`--port=${port}`], { ...process.env, DISPLAY: display });
  await sleep(1500);
  const { Builder, Capabilities } = await load(fromE2e, "selenium-webdriver");
  const capabilities = new Capabilities()
    .setBrowserName("MiniBrowser")
    .set("webkitgtk:browserOptions", { binary: MINIBROWSER, args: ["--automation"] });
  const driver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities(capabilities)
    .build();
  cleanups.unshift(() => driver.quit().catch(() => {}));
  return driver;
}

function pdfPages(bytes, name) {
  const path = join(keep ?? work, name);
  writeFileSync(path, bytes);
  return pageCount(path);
}

function pageCount(path) {
  return Number(
    execFileSync("pdfinfo", [path])
      .toString()
      .match(/Pages:\s+(\d+)/)[1],
  );
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(driver, variant, fileName = `${variant}.pdf`) {
  const runs = [];
  for (let i = 0; i <= RUNS; i++) {
    runs.push(
      await driver.executeAsyncScript(
        "const done = arguments[arguments.length - 1]; window.benchExport(arguments[0]).then(done, (e) => done({ error: String(e) }));",
        variant,
      ),
    );
    if (runs[i].error) throw new Error(`${variant}: ${runs[i].error}`);
  }
  const [first, ...warm] = runs;
  const warmMedian = (key) => median(warm.map((run) => run[key]));
  const bytes = Buffer.from(first.base64, "base64");
  return {
    first: first.totalMs,
    total: warmMedian("totalMs"),
    render: warmMedian("renderMs"),
    encodeAndBuild: warmMedian("encodeAndBuildMs"),
    stall: warmMedian("longestStallMs"),
    renderStall: warmMedian("renderStallMs"),
    encodeStall: warmMedian("encodeAndBuildStallMs"),
    bytes: bytes.length,
    pages: pdfPages(bytes, fileName),
    pageWidthPx: first.pageWidthPx,
    pageHeightPx: first.pageHeightPx,
  };
}

// WebKit prints the page (its print style sheet applies) RUNS + 1 times in a fresh web view. The
// page is served from this process, so the printer runs alongside it, not blocking it.
async function printFloor(url, display) {
  const prefix = join(keep ?? work, "webkit-print");
  const { stdout } = await execFileAsync(PRINT_TO_PDF, [url, prefix, String(RUNS + 1)], {
    env: { ...process.env, DISPLAY: display },
    timeout: 180_000,
  });
  const [first, ...warm] = stdout
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line));
  // A print that lost the page (a print rule hiding it) would make a fast, tiny, wrong floor.
  const text = execFileSync("pdftotext", [`${prefix}-0.pdf`, "-"]).toString();
  if (!text.includes("partida 60") || !text.includes("TOTAL"))
    throw new Error(`WebKit's print lacks the invoice's last line or total:\n${text}`);
  return {
    first: first.ms,
    total: median(warm.map((run) => run.ms)),
    bytes: first.bytes,
    pages: pageCount(`${prefix}-0.pdf`),
  };
}

try {
  if (keep) mkdirSync(keep, { recursive: true });
  const url = await serve(await buildPage());
  const display = `:${200 + Math.floor(Math.random() * 500)}`;
  start("Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"]);
  await sleep(500);
  const floor = await printFloor(url, display);
  const driver = await startBrowser(display);
  await driver.manage().setTimeouts({ script: 120_000 });
  // Wide enough for the page's full 210 mm: a narrower window narrows the page with it.
  await driver.manage().window().setRect({ width: 1200, height: 1000 });
  await driver.get(url);
  const state = await driver.wait(
    () => driver.executeScript("return window.benchReady === true ? 'ready' : window.benchError"),
    60_000,
  );
  if (state !== "ready") throw new Error(`bench page: ${state}`);

  const ours = await measure(driver, "ours");
  const baseline = await measure(driver, "pngFast");
  await driver.executeScript("window.benchShow('short')");
  const short = await measure(driver, "ours", "short.pdf");

  console.log(
    `60-line invoice, page ${ours.pageWidthPx.toFixed(1)} × ${ours.pageHeightPx.toFixed(1)} CSS px;` +
      ` first run, then median of ${RUNS}`,
  );
  for (const [name, r] of [
    ["ours (pixels → Flate)", ours],
    ["jsPDF PNG, FAST, one alias", baseline],
  ]) {
    console.log(
      `  ${name.padEnd(28)} first ${r.first.toFixed(0).padStart(5)} ms, then ${r.total.toFixed(0).padStart(5)} ms` +
        ` (render ${r.render.toFixed(0)}, encode + PDF ${r.encodeAndBuild.toFixed(0)});` +
        ` ${r.bytes} bytes, ${r.pages} pages; longest stall ${r.stall.toFixed(0)} ms` +
        (r.renderStall === undefined
          ? ""
          : ` (render ${r.renderStall.toFixed(0)}, encode + PDF ${r.encodeStall.toFixed(0)})`),
    );
  }
  console.log(
    `  ${"WebKit print-to-PDF (floor)".padEnd(28)} first ${floor.first.toFixed(0).padStart(5)} ms,` +
      ` then ${floor.total.toFixed(0).padStart(5)} ms; ${floor.bytes} bytes, ${floor.pages} pages` +
      ` (vector, 10 mm margins)`,
  );
  console.log(
    `  ours vs floor: ${(ours.total / floor.total).toFixed(3)} × the time,` +
      ` ${(ours.bytes / floor.bytes).toFixed(3)} × the size`,
  );
  console.log(
    `  ours vs baseline: ${(ours.total / baseline.total).toFixed(3)} × the time,` +
      ` ${(ours.encodeAndBuild / baseline.encodeAndBuild).toFixed(3)} × the encoding time,` +
      ` ${(ours.bytes / baseline.bytes).toFixed(3)} × the size`,
  );
  console.log(
    `  one-line invoice, page ${short.pageWidthPx.toFixed(1)} × ${short.pageHeightPx.toFixed(1)} CSS px: ${short.total.toFixed(0)} ms,` +
      ` ${short.bytes} bytes, ${short.pages} page(s)`,
  );
  if (ours.pages !== baseline.pages || short.pages !== 1) process.exitCode = 1;
} finally {
  for (const cleanup of cleanups) await cleanup();
  rmSync(work, { recursive: true, force: true });
}
