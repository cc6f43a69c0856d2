import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { renameSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import {
  launchApp,
  makeDirs,
  removeDirs,
  runAppDirectly,
  virtualDisplay,
  xdotool,
} from "../support/index.mjs";
import { startProcess, stopProcess } from "../support/processes.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function eventually(check, what, timeoutMs = 20000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await pause(100);
  }
}

/** Starts the program on `dirs`, keeping what it writes to its error stream in `stderr`. */
async function launch(dirs, env) {
  const app = await launchApp(dirs, { env });
  app.errors = "";
  app.stderr.on("data", (chunk) => (app.errors += chunk));
  return app;
}

/** The visible main window of the program started as `app`, once it is shown. */
function mainWindowOf(app) {
  return eventually(async () => {
    if (app.exitCode !== null)
      throw new Error(`the program ended with ${app.exitCode}: ${app.errors}`);
    const found = await xdotool(
      "search",
      "--all",
      "--onlyvisible",
      "--pid",
      String(app.pid),
      "--name",
      "^TALLIO Local$",
    ).catch(() => "");
    return found.split("\n").filter(Boolean)[0];
  }, "the main window");
}

/**
 * Runs `body` while the database of `dirs` is replaced by a file that is not a database: a start
 * that opened it would stop with "error while running TALLIO Local".
 */
async function withUnopenableDatabase(dirs, body) {
  const database = path.join(dirs.appConfig, "app_data.db");
  renameSync(database, `${database}.kept`);
  writeFileSync(database, "this is not a database\n".repeat(200));
  try {
    return await body();
  } finally {
    renameSync(`${database}.kept`, database);
  }
}

// A session bus of this test's own, so the program's registration never meets the user's.
async function startSessionBus() {
  if (spawnSync("dbus-daemon", ["--version"]).status !== 0) return null;
  const bus = startProcess(
    "dbus-daemon",
    ["--session", "--nofork", "--nopidfile", "--print-address=1"],
    {
      stdio: ["ignore", "pipe", "ignore"],
    },
  );
  let printed = "";
  bus.stdout.on("data", (chunk) => (printed += chunk));
  const address = await eventually(
    () => printed.includes("\n") && printed.trim(),
    "the session bus",
  );
  return { address, stop: () => stopProcess(bus) };
}

test("without a session bus a second start with the same folders ends with code 0 and a message, without opening the database", async () => {
  const dirs = makeDirs();
  const noBus = {
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(dirs.root, "no-bus")}`,
  };
  const first = await launch(dirs, noBus);
  try {
    await virtualDisplay();
    await mainWindowOf(first);
    const second = await withUnopenableDatabase(dirs, () =>
      runAppDirectly(dirs, { env: noBus, timeoutMs: 15000 }),
    );
    assert.equal(second.timedOut, false, "the second start kept running");
    assert.equal(second.code, 0, second.stderr);
    assert.match(
      second.stderr,
      /TALLIO Local is already open with the folder .*app\.tallio\.local \(process \d+\)/,
    );
    assert.doesNotMatch(second.stderr, /error while running/);
    assert.equal(first.exitCode, null, "the first program ended");

    // Other folders are another program's: that start runs.
    const other = makeDirs();
    const third = await launch(other, noBus);
    try {
      await mainWindowOf(third);
    } finally {
      await stopProcess(third);
      removeDirs(other);
    }
  } finally {
    await stopProcess(first);
    removeDirs(dirs);
  }
});

test("with a session bus a second start with the same folders brings the open window to the front and ends with code 0", async (t) => {
  const bus = await startSessionBus();
  if (!bus) return t.skip("dbus-daemon is not installed");
  const env = { DBUS_SESSION_BUS_ADDRESS: bus.address };
  const dirs = makeDirs();
  const otherDirs = makeDirs();
  const first = await launch(dirs, env);
  const other = await launch(otherDirs, env);
  try {
    const firstWindow = await mainWindowOf(first);
    const otherWindow = await mainWindowOf(other);
    await xdotool("windowfocus", "--sync", otherWindow);

    const second = await withUnopenableDatabase(dirs, () =>
      runAppDirectly(dirs, { env, timeoutMs: 15000 }),
    );
    assert.equal(second.timedOut, false, "the second start kept running");
    assert.equal(second.code, 0, second.stderr);
    assert.match(
      second.stderr,
      /already open with these folders; its window was brought to the front/,
    );
    assert.doesNotMatch(second.stderr, /error while running/);

    await eventually(
      async () => (await xdotool("getwindowfocus")) === firstWindow,
      "the first window to take the focus",
      10000,
    );
    assert.equal(first.exitCode, null, "the first program ended");
    assert.equal(other.exitCode, null, "the program with other folders ended");
  } finally {
    await stopProcess(first);
    await stopProcess(other);
    await bus.stop();
    removeDirs(dirs);
    removeDirs(otherDirs);
  }
});
