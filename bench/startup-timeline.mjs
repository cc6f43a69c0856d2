#!/usr/bin/env node
// Where the start goes: for the program and the blank window, started alternately (as P1 does), the
// milliseconds from the launch to each step the page's performance timeline records (the page's
// navigation start, its response, the scripts' arrival, the document parsed and loaded, the page's own
// marks, the first screen drawn), and then, once the window has settled as P2 lets it, the memory of
// each of its processes (PSS, and the part of it that is anonymous memory), and the processor time
// each had used when the first screen was drawn (which a loaded machine stretches far less than the
// wall-clock times). Medians over BENCH_RUNS starts (default 5) of each.
//
//   TALLIO_BINARY=build/bench/tallio-local BENCH_BIN_DIR=build/bench/bench node bench/startup-timeline.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { firstScreenDrawnAt } from "./lib/startup.mjs";
import { median } from "./lib/stats.mjs";
import { sleep, startWindow, stopWindow } from "./lib/windows.mjs";

const binDir = path.resolve(process.env.BENCH_BIN_DIR ?? "build/bench/bench");
const RUNS = Number(process.env.BENCH_RUNS ?? 5);

// Every step as epoch milliseconds, read once the first screen is drawn.
const STEPS = `
  const origin = performance.timeOrigin;
  const at = (ms) => (ms > 0 ? origin + ms : null);
  const [nav] = performance.getEntriesByType("navigation");
  const steps = { "navigation start": origin };
  if (nav) {
    steps["response end"] = at(nav.responseEnd);
    steps["document parsed"] = at(nav.domInteractive);
    steps["DOMContentLoaded end"] = at(nav.domContentLoadedEventEnd);
    steps["load end"] = at(nav.loadEventEnd);
  }
  for (const entry of performance.getEntriesByType("resource")) {
    steps["got " + entry.name.replace(/^.*\\//, "").replace(/-[\\w-]{8}\\./, ".")] = at(entry.responseEnd);
  }
  for (const entry of performance.getEntriesByType("paint")) steps[entry.name] = at(entry.startTime);
  for (const entry of performance.getEntriesByType("mark")) steps[entry.name] = at(entry.startTime);
  for (const entry of performance.getEntriesByType("measure")) {
    steps[entry.name + " sent"] = at(entry.startTime);
    steps[entry.name + " answered"] = at(entry.startTime + entry.duration);
  }
  return steps;`;

// As bench/lib/startup.mjs lets the window settle before P2 reads its memory.
const SETTLE_MS = 1500;

/** The name of a process, numbered when `taken` already has it (two processes of one name). */
function processName(pid, taken) {
  const name = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  let unique = name;
  for (let n = 2; taken.has(unique); n++) unique = `${name}#${n}`;
  taken.add(unique);
  return unique;
}

/** Processor milliseconds (user and system, its ended threads included) per process name. */
function cpuByProcess(app) {
  const cpu = {};
  const taken = new Set();
  const tick = 1000 / 100; // USER_HZ
  for (const pid of app.pids()) {
    try {
      const name = processName(pid, taken);
      const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      cpu[`CPU ${name}`] = (Number(fields[11]) + Number(fields[12])) * tick;
    } catch {
      // ended meanwhile
    }
  }
  cpu["CPU all"] = Object.values(cpu).reduce((sum, ms) => sum + ms, 0);
  return cpu;
}

/** MiB of PSS, and of its anonymous part, per process name (a name that occurs twice is numbered). */
function memoryByProcess(app) {
  const memory = {};
  const taken = new Set();
  for (const pid of app.pids()) {
    try {
      const name = processName(pid, taken);
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const kib = (field) =>
        Number(rollup.match(new RegExp(`^${field}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0);
      memory[`PSS ${name}`] = kib("Pss") / 1024;
      memory[`PSS anonymous ${name}`] = kib("Pss_Anon") / 1024;
    } catch {
      // ended meanwhile
    }
  }
  memory["PSS all"] = Object.entries(memory)
    .filter(([key]) => !key.startsWith("PSS anonymous"))
    .reduce((sum, [, mib]) => sum + mib, 0);
  return memory;
}

async function once(options) {
  const app = await startWindow(options);
  try {
    await firstScreenDrawnAt(app.driver);
    const cpu = cpuByProcess(app);
    const steps = await app.driver.executeScript(STEPS);
    await sleep(SETTLE_MS);
    return {
      steps: Object.fromEntries(
        Object.entries(steps)
          .filter(([, at]) => at !== null)
          .map(([name, at]) => [name, at - app.startedAtMs]),
      ),
      memory: memoryByProcess(app),
      cpu,
    };
  } finally {
    await stopWindow(app);
  }
}

/** One table: each key's median [min–max] over the runs that have it. */
function print(title, list, { sorted }) {
  console.log(`\n${title} (median of ${list.length} [min–max])`);
  const rows = [...new Set(list.flatMap(Object.keys))].map((key) => {
    const values = list.map((run) => run[key]).filter((value) => value !== undefined);
    return { key, median: median(values), min: Math.min(...values), max: Math.max(...values) };
  });
  if (sorted) rows.sort((a, b) => a.median - b.median);
  for (const { key, median: m, min, max } of rows) {
    console.log(`${m.toFixed(1).padStart(9)}  [${min.toFixed(0)}–${max.toFixed(0)}]  ${key}`);
  }
}

const work = mkdtempSync(path.join(tmpdir(), "tallio-timeline-"));
try {
  execFileSync(path.join(binDir, "seed-db"), [work, "50", "1000", "5"]);
  const database = path.join(work, "app_data.db");
  const runs = { blank: [], app: [] };
  for (let i = 0; i < RUNS; i++) {
    runs.blank.push(await once({ binary: path.join(binDir, "blank-window") }));
    runs.app.push(await once({ database }));
  }
  for (const [name, list] of Object.entries(runs)) {
    print(
      `${name}: ms from launch`,
      list.map((run) => run.steps),
      { sorted: true },
    );
    print(
      `${name}: MiB after settling`,
      list.map((run) => run.memory),
      { sorted: false },
    );
    print(
      `${name}: processor ms at the first screen`,
      list.map((run) => run.cpu),
      { sorted: false },
    );
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
