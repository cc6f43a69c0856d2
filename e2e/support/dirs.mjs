// A fresh home, data and configuration folder for one run of the app.
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

export const APP_ID = "app.tallio.local";

export function makeDirs() {
  const root = mkdtempSync(path.join(tmpdir(), "tallio-e2e-"));
  const dirs = {
    root,
    home: path.join(root, "home"),
    dataHome: path.join(root, "data"),
    configHome: path.join(root, "config"),
    // The program's own folders inside them.
    appData: path.join(root, "data", APP_ID),
    appConfig: path.join(root, "config", APP_ID),
    // Where the app's standard error goes, and its exit code when asked for.
    log: path.join(root, "app.log"),
    exitCode: path.join(root, "exit-code"),
    // When the app was started (nanoseconds since the epoch), when asked for.
    startedAt: path.join(root, "started-at"),
  };
  for (const folder of [dirs.home, dirs.dataHome, dirs.configHome])
    mkdirSync(folder, { recursive: true });
  return dirs;
}

/** Removes the run's folders; a process just killed may still be writing its last files there. */
export function removeDirs(dirs) {
  rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// The environment that gives the app these folders.
export function folderEnv(dirs) {
  return { HOME: dirs.home, XDG_DATA_HOME: dirs.dataHome, XDG_CONFIG_HOME: dirs.configHome };
}
