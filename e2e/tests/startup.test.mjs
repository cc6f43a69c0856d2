import assert from "node:assert/strict";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { appTest, invokeInPage, makeDirs, removeDirs, runAppDirectly } from "../support/index.mjs";

async function eventually(check, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

appTest(
  "a first start creates the database with its schema and lays out the data folders",
  async ({ driver, dirs }) => {
    assert.ok(existsSync(path.join(dirs.appConfig, "app_data.db")));
    await eventually(() => existsSync(path.join(dirs.appData, ".write_ok")), "the setup hook");
    assert.ok(existsSync(path.join(dirs.appData, "assets")));
    assert.ok(existsSync(path.join(dirs.appData, "backups")));
    assert.equal(readFileSync(path.join(dirs.appData, ".write_ok"), "utf8"), "ok");
    const config = JSON.parse(readFileSync(path.join(dirs.appConfig, "config.json"), "utf8"));
    assert.deepEqual(Object.keys(config), [
      "created_at",
      "db_version",
      "last_export_dir",
      "locale",
      "theme",
    ]);

    const db = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
    assert.equal(db.ok, true, JSON.stringify(db));
    const tables = await invokeInPage(driver, "plugin:sql|select", {
      db: db.value,
      query:
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '\\_%' ESCAPE '\\' ORDER BY name",
      values: [],
    });
    assert.equal(tables.ok, true, JSON.stringify(tables));
    const names = tables.value.map((row) => row.name);
    for (const table of [
      "app_prefs",
      "clients",
      "company_settings",
      "document_items",
      "documents",
    ]) {
      assert.ok(names.includes(table), `${table} in ${names}`);
    }
  },
);

const handEdited = "{ not json, edited by hand";

appTest(
  "a later start keeps the existing config.json",
  async ({ dirs }) => {
    await eventually(() => existsSync(path.join(dirs.appData, ".write_ok")), "the setup hook");
    assert.equal(readFileSync(path.join(dirs.appConfig, "config.json"), "utf8"), handEdited);
  },
  {
    prepare: (dirs) => {
      mkdirSync(dirs.appConfig, { recursive: true });
      writeFileSync(path.join(dirs.appConfig, "config.json"), handEdited);
    },
  },
);

appTest(
  "the window is titled and sized as configured, and closing it ends the program with code 0",
  async ({ driver, dirs }) => {
    assert.equal(await driver.getTitle(), "TALLIO Local");
    const { width, height } = await driver.manage().window().getRect();
    assert.deepEqual({ width, height }, { width: 1100, height: 760 });
    await driver.close();
    await eventually(() => existsSync(dirs.exitCode), "the program to end");
    assert.equal(readFileSync(dirs.exitCode, "utf8").trim(), "0");
  },
  { recordExitCode: true },
);

// Without a GPU, WebKit's OpenGL is Mesa's software renderer: the program has its page painted on the
// processor instead, unless the environment it was started with already says how.
appTest(
  "on a machine without a GPU render node the page is painted on the processor",
  async (app) => {
    const variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
    const renderNode =
      existsSync("/dev/dri") && readdirSync("/dev/dri").some((name) => name.startsWith("renderD"));
    const expected = process.env[variable] ?? (renderNode ? undefined : "1");
    let web;
    await eventually(() => {
      web = app
        .pids()
        .find((pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim() === "WebKitWebProces");
      return web !== undefined;
    }, "the web process");
    const environment = readFileSync(`/proc/${web}/environ`, "utf8").split("\0");
    const value = environment.find((entry) => entry.startsWith(`${variable}=`))?.split("=")[1];
    assert.equal(value, expected);
  },
);

test("a database file that is not a database stops the start with a message and no window", async () => {
  const dirs = makeDirs();
  try {
    mkdirSync(dirs.appConfig, { recursive: true });
    writeFileSync(path.join(dirs.appConfig, "app_data.db"), "this is not a database\n".repeat(200));
    const ended = await runAppDirectly(dirs);
    assert.equal(ended.timedOut, false, "the program kept running");
    assert.notEqual(ended.code, 0);
    assert.match(ended.stderr, /^error while running TALLIO Local: .+/);
    // Nothing after the build ran: the setup hook would have created the data folder.
    assert.equal(existsSync(dirs.appData), false);
  } finally {
    removeDirs(dirs);
  }
});
