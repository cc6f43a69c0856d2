// A test across two starts of the program that share their folders.
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";

import { saveScreenshot, startApp } from "./app.mjs";

/**
 * Runs `first` on a fresh app, ends it, then runs `second` on a new start of the program with the
 * folders the first run left behind.
 */
export function restartTest(name, first, second) {
  return test(name, { timeout: 180000 }, async () => {
    const kept = mkdtempSync(path.join(tmpdir(), "tallio-kept-"));
    try {
      const before = await startApp();
      try {
        await first(before);
        // Ending the session closes the window, so the program ends before its folders are copied.
        await before.driver.quit().catch(() => {});
        cpSync(before.dirs.dataHome, path.join(kept, "data"), { recursive: true });
        cpSync(before.dirs.configHome, path.join(kept, "config"), { recursive: true });
      } catch (error) {
        await saveScreenshot(before, `${name} (first run)`).catch(() => {});
        throw error;
      } finally {
        await before.quit();
      }
      const after = await startApp({
        prepare: (dirs) => {
          cpSync(path.join(kept, "data"), dirs.dataHome, { recursive: true });
          cpSync(path.join(kept, "config"), dirs.configHome, { recursive: true });
        },
      });
      try {
        await second(after);
      } catch (error) {
        await saveScreenshot(after, `${name} (after restart)`).catch(() => {});
        throw error;
      } finally {
        await after.quit();
      }
    } finally {
      rmSync(kept, { recursive: true, force: true });
    }
  });
}
