// Answers the app's native dialogs through xdotool. There is no window manager on the virtual
// display, so a dialog is found by its title and focused directly.
import { xdotool } from "./xdotool.mjs";

const MAIN_WINDOW_TITLE = "TALLIO Local";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function visibleWindows() {
  const ids = await xdotool("search", "--onlyvisible", "--name", ".").catch(() => "");
  const windows = [];
  for (const id of ids.split("\n").filter(Boolean)) {
    const name = await xdotool("getwindowname", id).catch(() => null);
    if (name !== null) windows.push({ id, name });
  }
  return windows;
}

/** Waits for a visible dialog (titled `title`, or any window but the main one) and focuses it. */
export async function findDialog({ title, timeoutMs = 15000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const dialog = (await visibleWindows()).find((window) =>
      title === undefined ? window.name !== MAIN_WINDOW_TITLE : window.name === title,
    );
    if (dialog) {
      // Let the dialog finish laying out before keys arrive.
      await pause(300);
      await xdotool("windowfocus", "--sync", dialog.id);
      return dialog;
    }
    if (Date.now() > deadline) throw new Error(`no dialog ${title ?? ""} appeared`);
    await pause(100);
  }
}

/** Types an absolute path into the open save dialog and accepts it. */
export async function answerSaveDialog(filePath, { title } = {}) {
  await findDialog({ title });
  await xdotool("key", "--clearmodifiers", "ctrl+a");
  await xdotool("type", "--delay", "5", filePath);
  await xdotool("key", "Return");
}

/** Types an absolute path into the open-file dialog's location field and accepts it. */
export async function answerOpenDialog(filePath, { title } = {}) {
  await findDialog({ title });
  await xdotool("key", "--clearmodifiers", "ctrl+l");
  await xdotool("type", "--delay", "5", filePath);
  // The location field completes what was typed; a Return before it settles is taken by the completion.
  await pause(500);
  await xdotool("key", "Return");
}

/** Closes the open dialog as the user's Escape key would (cancel, or dismiss a message). */
export async function cancelDialog({ title } = {}) {
  await findDialog({ title });
  await xdotool("key", "Escape");
}
