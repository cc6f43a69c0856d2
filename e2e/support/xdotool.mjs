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
