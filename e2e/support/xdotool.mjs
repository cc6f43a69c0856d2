// The virtual display's keyboard and pointer, through xdotool.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

import { virtualDisplay } from "./display.mjs";

const run = promisify(execFile);

export async function xdotool(...args) {
  const { stdout } = await run("xdotool", args, {
    env: { ...process.env, DISPLAY: await virtualDisplay() },
  });
  return stdout.trim();
}

/** Clicks the left button at `x`, `y` (pixels from the window's top-left corner) in the window. */
export async function clickInWindow(windowId, { x, y }) {
  await xdotool("mousemove", "--window", windowId, String(Math.round(x)), String(Math.round(y)));
  await xdotool("click", "1");
}

/**
 * Presses keys (xdotool names: "alt+Down", "Return") on the program's window as the X keyboard
 * does. Unlike the driver's keys, which go straight to the page, these also reach the GTK windows
 * the page opens, such as a drop-down's list.
 */
export async function pressInMainWindow(...keys) {
  const [id] = (await xdotool("search", "--onlyvisible", "--name", "^TALLIO Local$")).split("\n");
  await xdotool("windowfocus", "--sync", id);
  for (const key of keys) await xdotool("key", key);
}
