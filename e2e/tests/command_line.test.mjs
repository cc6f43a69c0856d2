import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { test } from "node:test";

import { binaryPath, folderEnv, makeDirs, removeDirs } from "../support/index.mjs";

// Runs the program with `args` and no display: an answer that needed a window would fail.
function runWithoutDisplay(args) {
  const dirs = makeDirs();
  try {
    const env = { PATH: process.env.PATH, ...folderEnv(dirs) };
    const ran = spawnSync(binaryPath, args, {
      env,
      encoding: "utf8",
      timeout: 10000,
    });
    return {
      ...ran,
      foldersCreated: existsSync(dirs.appConfig) || existsSync(dirs.appData),
    };
  } finally {
    removeDirs(dirs);
  }
}

test("--version and --help answer without a window and without touching the folders", () => {
  const version = runWithoutDisplay(["--version"]);
  assert.equal(version.status, 0, version.stderr);
  assert.equal(version.stdout, "TALLIO Local 0.1.0\n");
  assert.equal(version.foldersCreated, false);

  const help = runWithoutDisplay(["--help"]);
  assert.equal(help.status, 0, help.stderr);
  assert.match(help.stdout, /^Usage: tallio-local \[OPTION\]\n/);
  assert.match(help.stdout, /-V, --version/);
  assert.equal(help.foldersCreated, false);
});

test("an unknown argument is refused with code 2 and a hint", () => {
  const refused = runWithoutDisplay(["--frobnicate"]);
  assert.equal(refused.status, 2);
  assert.equal(refused.stdout, "");
  assert.equal(
    refused.stderr,
    "tallio-local: unexpected argument '--frobnicate'\nTry 'tallio-local --help' for more information.\n",
  );
  assert.equal(refused.foldersCreated, false);
});
