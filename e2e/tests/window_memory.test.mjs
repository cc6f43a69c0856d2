import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, test } from "node:test";

import { makeDirs, removeDirs, startApp, virtualDisplay, xdotool } from "../support/index.mjs";
import { startProcess, stopProcess } from "../support/processes.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function eventually(check, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await pause(100);
  }
}

// Maximising needs a window manager; the display of this file gets one when it is installed.
let windowManager = null;

/** Starts openbox on the file's display; resolves once it manages the display, or with its output. */
async function startWindowManager() {
  const manager = startProcess("openbox", ["--sm-disable"], {
    env: { ...process.env, DISPLAY: await virtualDisplay() },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let output = "";
  manager.stderr.on("data", (chunk) => (output += chunk));
  try {
    await eventually(() => {
      if (manager.exitCode !== null) throw new Error(`openbox ended with ${manager.exitCode}`);
      return xdotool("get_num_desktops").then(
        () => true,
        () => false,
      );
    }, "the window manager");
    return { manager };
  } catch (error) {
    await stopProcess(manager);
    return { failure: `${error.message}: ${output.trim()}` };
  }
}

before(async () => {
  if (spawnSync("openbox", ["--version"]).status !== 0) return;
  // A window manager that did not come up (seldom, on a busy machine) gets a second start.
  let started = await startWindowManager();
  if (!started.manager) started = await startWindowManager();
  if (!started.manager) throw new Error(started.failure);
  windowManager = started.manager;
});

// A running window manager would keep this file's process alive after its last test.
after(async () => {
  if (windowManager) await stopProcess(windowManager);
});

const stateFile = (dirs) => path.join(dirs.appConfig, "window.json");

/** Runs the program on `dirs`, hands it to `body`, then closes its window the way a user would. */
async function session(dirs, body) {
  // The program writes the file aside and renames it over the old one: a new file is a new inode.
  const inode = () => (existsSync(stateFile(dirs)) ? statSync(stateFile(dirs)).ino : null);
  const before = inode();
  const app = await startApp({ dirs });
  try {
    const result = await body(app.driver);
    await app.driver.close();
    // The program writes how the window was left once it has closed.
    await eventually(() => inode() !== null && inode() !== before, "window.json to be written");
    return result;
  } finally {
    await app.quit();
  }
}

const rectOf = (driver) => driver.manage().window().getRect();

/** Moves and sizes the window, and waits until the window manager has done it. */
async function placeWindow(driver, wanted) {
  await driver.manage().window().setRect(wanted);
  await eventually(async () => {
    const rect = await rectOf(driver);
    return Object.keys(wanted).every((key) => rect[key] === wanted[key]);
  }, "the window to take its place");
  return rectOf(driver);
}

test("the window comes back at the size and place it was closed with", async () => {
  const dirs = makeDirs();
  try {
    const wanted = { x: 120, y: 90, width: 900, height: 640 };
    const left = await session(dirs, (driver) => placeWindow(driver, wanted));
    assert.deepEqual({ width: left.width, height: left.height }, { width: 900, height: 640 });
    const kept = JSON.parse(readFileSync(stateFile(dirs), "utf8"));
    assert.deepEqual(kept, { ...left, maximized: false });
    // config.json keeps its members.
    const config = JSON.parse(readFileSync(path.join(dirs.appConfig, "config.json"), "utf8"));
    assert.deepEqual(Object.keys(config), [
      "created_at",
      "db_version",
      "last_export_dir",
      "locale",
      "theme",
    ]);

    const back = await session(dirs, (driver) => rectOf(driver));
    assert.deepEqual(back, left);
  } finally {
    removeDirs(dirs);
  }
});

test("a maximised window comes back maximised and keeps the size to return to", async (t) => {
  if (!windowManager) return t.skip("openbox is not installed");
  const dirs = makeDirs();
  try {
    const normal = await session(dirs, async (driver) => {
      const rect = await placeWindow(driver, { x: 60, y: 50, width: 820, height: 600 });
      await driver.manage().window().maximize();
      return rect;
    });
    const kept = JSON.parse(readFileSync(stateFile(dirs), "utf8"));
    assert.deepEqual(kept, { ...normal, maximized: true });

    await session(dirs, async (driver) => {
      const rect = await rectOf(driver);
      assert.ok(rect.width > 1200 && rect.height > 900, `maximised: ${JSON.stringify(rect)}`);
    });
    assert.deepEqual(JSON.parse(readFileSync(stateFile(dirs), "utf8")), {
      ...normal,
      maximized: true,
    });
  } finally {
    removeDirs(dirs);
  }
});

test("a place off every monitor falls back to the default place, keeping the size", async () => {
  const dirs = makeDirs();
  try {
    mkdirSync(dirs.appConfig, { recursive: true });
    writeFileSync(
      stateFile(dirs),
      JSON.stringify({
        width: 880,
        height: 620,
        x: 5000,
        y: 4000,
        maximized: false,
      }),
    );
    const rect = await session(dirs, (driver) => rectOf(driver));
    assert.deepEqual({ width: rect.width, height: rect.height }, { width: 880, height: 620 });
    assert.ok(
      rect.x >= 0 && rect.x < 1280 - 100 && rect.y >= 0 && rect.y < 1024 - 50,
      JSON.stringify(rect),
    );
  } finally {
    removeDirs(dirs);
  }
});
