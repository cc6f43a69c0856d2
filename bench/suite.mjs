#!/usr/bin/env node
// `make bench`: every figure of the program against a baseline measured in the same run, printed as
// one table. Each figure is run RUNS times (BENCH_RUNS, at least 5); the table shows medians with
// their minimum and maximum, and each ratio is the median of run-by-run ratios.
//
//   P1 launch → dashboard drawn, against a blank page in a window of the same libraries
//   P2 memory (PSS of the window and its web processes) after that, against the same blank window
//   P3 a host command and a one-row select through the bridge, against its cheapest round trip
//   P4 the screens with 50,000 documents (500,000 lines, 5,000 clients) and 50,000 expenses (2,000
//      suppliers), against the same screens with 50 of each: the documents and expenses lists, their
//      searches, the quarter's Modelo 303; and the memory with the documents list open against the
//      dashboard's
//   P5 the PDF export of a 60-line invoice, against WebKit's own print-to-PDF of the same page
//   P6 the executable's size and the Brotli size of the scripts loaded at start
//   P7 a backup and a restore of the 50,000-document database, against a plain `VACUUM INTO` of it
//      synced to the disk (bench/backup_bench.cpp)
//   P8 sending 10,000 queued records to the tax agency's stand-in over HTTPS with a client
//      certificate: records per second and the time to the first accepted record (bench/send_bench.cpp)
//   P9 issuing 1,000 invoices with each record's document signed, against the same kept unsigned
//      (bench/signing_bench.cpp)
//
// Needs the bench build (`make bench`): TALLIO_BINARY names the program and BENCH_BIN_DIR the folder
// of seed-db, blank-window, print-to-pdf, backup_bench and signing_bench. BENCH_ONLY picks figures by id
// ("P4,P6"), BENCH_SCREENS picks P4's screens by key ("dashboard,openLong,save"); both run all when unset.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { startWindow, stopWindow } from "./lib/windows.mjs";
import { measureExport } from "./lib/export.mjs";
import { measureRoundTrips } from "./lib/roundTrips.mjs";
import { EXPENSE_SEARCH_WORD, measureAtSize, SEARCH_WORD } from "./lib/sizeRuns.mjs";
import { sizes } from "./lib/sizes.mjs";
import { measureStartup } from "./lib/startup.mjs";
import { firstScreenDrawnAt } from "./lib/startup.mjs";
import { printTable, row } from "./lib/stats.mjs";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const binDir = path.resolve(
  process.env.BENCH_BIN_DIR ?? path.join(repo, "build", "bench", "bench"),
);
const RUNS = Math.max(5, Number(process.env.BENCH_RUNS ?? 5));
const ONLY = process.env.BENCH_ONLY?.split(",");
const wanted = (id) => !ONLY || ONLY.includes(id);
const SCREENS = process.env.BENCH_SCREENS?.split(",");
const LARGE = {
  documents: 50_000,
  lines: 500_000,
  clients: 5_000,
  expenses: 50_000,
  suppliers: 2_000,
};
const SMALL = { documents: 50, lines: 1_000, clients: 5, expenses: 50, suppliers: 5 };
const work = mkdtempSync(path.join(tmpdir(), "tallio-bench-"));
const began = Date.now();

function seed(name, { documents, lines, clients, expenses, suppliers }) {
  const folder = path.join(work, name);
  execFileSync(path.join(binDir, "seed-db"), [
    folder,
    String(documents),
    String(lines),
    String(clients),
    String(expenses),
    String(suppliers),
  ]);
  return path.join(folder, "app_data.db");
}

const stage = (what) =>
  process.stderr.write(`[${((Date.now() - began) / 1000).toFixed(0).padStart(4)} s] ${what}\n`);

try {
  stage("seeding the databases");
  const small = ["P1", "P2", "P3", "P4"].some(wanted) ? seed("small", SMALL) : undefined;
  const large = wanted("P4") || wanted("P7") ? seed("large", LARGE) : undefined;

  // A stage left out by BENCH_ONLY leaves empty figures; its rows are not printed.
  const skipped = { app: { ms: [], pss: [] }, blank: { ms: [], pss: [] } };
  const none = { times: {}, notes: {}, memory: {} };

  let startup = skipped;
  if (wanted("P1") || wanted("P2")) {
    stage("P1, P2: start-up and memory");
    startup = await measureStartup({
      runs: RUNS,
      blankWindow: path.join(binDir, "blank-window"),
      database: small,
    });
  }

  let trips = {};
  if (wanted("P3")) {
    stage("P3: round trips");
    const app = await startWindow({ database: small });
    try {
      await firstScreenDrawnAt(app.driver);
      trips = await measureRoundTrips(app.driver, RUNS);
    } finally {
      await stopWindow(app);
    }
  }

  let atSmall = none;
  let atLarge = none;
  if (wanted("P4")) {
    stage(`P4: screens with ${SMALL.documents} documents`);
    atSmall = await measureAtSize({ database: small, runs: RUNS, screens: SCREENS });
    stage(`P4: screens with ${LARGE.documents.toLocaleString("en-US")} documents`);
    atLarge = await measureAtSize({ database: large, runs: RUNS, screens: SCREENS });
  }

  let pdf = { missingText: [] };
  if (wanted("P5")) {
    stage("P5: PDF export");
    pdf = await measureExport(RUNS);
  }

  let backups = {};
  if (wanted("P7")) {
    stage(`P7: backup and restore with ${LARGE.documents.toLocaleString("en-US")} documents`);
    backups = JSON.parse(
      execFileSync(path.join(binDir, "backup_bench"), [large, String(RUNS)], { encoding: "utf8" }),
    );
  }

  let sends = {};
  if (wanted("P8")) {
    stage("P8: sending 10,000 records to the agency's stand-in");
    const tests = path.join(repo, "tests");
    sends = JSON.parse(
      execFileSync(
        path.join(binDir, "send_bench"),
        [
          path.join(tests, "agency_standin", "standin.py"),
          path.join(binDir, "..", "bench-pki"),
          path.join(tests, "fixtures", "agency"),
          "10000",
          String(RUNS),
        ],
        { encoding: "utf8" },
      ),
    );
  }
  let signing = {};
  if (wanted("P9")) {
    stage("P9: issuing 1,000 invoices, signed and unsigned");
    signing = JSON.parse(
      execFileSync(path.join(binDir, "signing_bench"), ["1000", String(RUNS)], {
        encoding: "utf8",
      }),
    );
  }

  const size = sizes({
    executable: process.env.TALLIO_BINARY,
    dist: process.env.BENCH_UI_DIST ?? path.join(repo, "ui", "dist"),
  });

  const screen = (id, key, what, goalMs, sizes = "50,000 vs 50 docs") =>
    row({
      id,
      what: `${what} (${sizes})`,
      measured: atLarge.times[key],
      baseline: atSmall.times[key],
      goal: goalMs === undefined ? undefined : { value: goalMs },
      note: atLarge.notes[key] ?? atSmall.notes[key],
    });
  const kib = (bytes) =>
    `${(bytes / 1024).toLocaleString("en-US", { maximumFractionDigits: 1 })} KiB`;
  const rows = [
    row({
      id: "P1",
      what: "launch → dashboard drawn vs blank window",
      measured: startup.app.ms,
      baseline: startup.blank.ms,
      goal: { ratio: 1.3 },
    }),
    row({
      id: "P2",
      what: "PSS after start vs blank window",
      measured: startup.app.pss,
      baseline: startup.blank.pss,
      unit: " MiB",
      goal: { ratio: 1.1 },
    }),
    row({
      id: "P3",
      what: "host command (company settings) vs cheapest message",
      measured: trips.host,
      baseline: trips.cheapest,
      digits: 3,
      goal: { ratio: 1.5 },
    }),
    row({
      id: "P3",
      what: "one-row select vs cheapest message",
      measured: trips.select,
      baseline: trips.cheapest,
      digits: 3,
      goal: { ratio: 2 },
    }),
    screen("P4", "dashboard", "dashboard drawn (page load → figures)", 250),
    screen("P4", "list", "documents list drawn", 400),
    screen("P4", "search", `search, per keystroke of "${SEARCH_WORD}"`, 100),
    screen("P4", "clients", "client list drawn", 300),
    screen("P4", "openLong", "open a 300-line document: its top drawn", 300),
    screen("P4", "openLongAll", "  same click → all 300 lines in the page"),
    screen("P4", "keystroke", "keystroke in it (React done, laid out)", 16),
    screen("P4", "save", "save a 200-line document → notice", 150),
    // The expenses at the documents list's budgets: 50,000 expenses against 50.
    screen("P4", "expenses", "expenses list drawn", 400, "50,000 vs 50 expenses"),
    screen(
      "P4",
      "expenseSearch",
      `expense search, per keystroke of "${EXPENSE_SEARCH_WORD}"`,
      100,
      "50,000 vs 50 expenses",
    ),
    screen("P4", "vatReturn", "Modelo 303 of a quarter drawn", 400, "50,000 vs 50 expenses"),
    row({
      id: "P4",
      what: "PSS with the list open vs dashboard (50,000 docs)",
      measured: atLarge.memory.list === undefined ? [] : [atLarge.memory.list],
      baseline: atLarge.memory.dashboard === undefined ? [] : [atLarge.memory.dashboard],
      unit: " MiB",
      goal: { ratio: 1.2 },
      note:
        atLarge.memory.list === undefined && !SCREENS
          ? "not reached: the documents list was not drawn"
          : undefined,
    }),
    row({
      id: "P5",
      what: "PDF export, 60 lines, vs WebKit print-to-PDF",
      measured: pdf.app,
      baseline: pdf.floor,
      digits: 0,
      goal: { ratio: 3 },
    }),
    {
      id: "P5",
      what: "exported file",
      ratio: "—",
      measured: `${kib(pdf.bytes)}, ${pdf.pages} pages (WebKit: ${pdf.floorPages})`,
      baseline: "—",
      goal: "≤ 1 MiB; text findable",
      met:
        pdf.bytes <= 1024 * 1024 && pdf.missingText.length === 0
          ? "yes"
          : `NO${pdf.missingText.length ? ` (pdftotext lacks ${pdf.missingText.join(", ")})` : ""}`,
    },
    {
      id: "P6",
      what: "executable",
      ratio: "—",
      measured: kib(size.executable),
      baseline: "—",
      goal: "—",
      met: "",
    },
    {
      id: "P6",
      what: `scripts at start (${size.startScripts.join(", ")})`,
      ratio: "—",
      measured: `${kib(size.startBrotli)} Brotli (${kib(size.startBytes)} raw)`,
      baseline: "—",
      goal: "—",
      met: "",
    },
    row({
      id: "P7",
      what: `backup, 50,000 docs (${backups.mib} MiB), vs VACUUM INTO + sync`,
      measured: backups.backup,
      baseline: backups.baseline,
      digits: 0,
      goal: { ratio: 2.5, value: 1000 },
    }),
    row({
      id: "P7",
      what: "restore of it (check, safety backup, swap) vs VACUUM INTO + sync",
      measured: backups.restore,
      baseline: backups.baseline,
      digits: 0,
      goal: { ratio: 3.5, value: 1000 },
    }),
    row({
      id: "P8",
      what: "records sent per second, 10,000 to the agency's stand-in",
      measured: sends.per_second,
      unit: "/s",
      digits: 0,
    }),
    row({
      id: "P8",
      what: "time to the first accepted record of them",
      measured: sends.first_accepted,
      digits: 0,
    }),
    row({
      id: "P9",
      what: "issuing 1,000 invoices, each record signed, vs kept unsigned",
      measured: signing.signed,
      baseline: signing.unsigned,
      digits: 0,
      goal: { ratio: 4, value: 10000 },
    }),
  ];
  // Screens left out by BENCH_SCREENS have no figures.
  printTable(
    rows.filter((r) => wanted(r.id) && (!SCREENS || r.id !== "P4" || r.measured !== "—")),
    `TALLIO Local benchmarks: ${RUNS} runs each, ${((Date.now() - began) / 60000).toFixed(1)} min`,
  );
  const notes = Object.entries({ ...atSmall.notes, ...atLarge.notes });
  for (const [key, note] of notes) console.log(`  note ${key}: ${note}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
