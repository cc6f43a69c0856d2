import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import path from "node:path";

import { appTest, invokeInPage } from "../support/index.mjs";

appTest(
  "the page's bridge serves host and service commands and answers refusals with text",
  async ({ driver, dirs }) => {
    assert.equal(await driver.executeScript("return window.__TALLIO_HOST__"), true);

    const ensured = await invokeInPage(driver, "ensure_app_data");
    assert.equal(ensured.ok, true, JSON.stringify(ensured));
    assert.equal(ensured.value.data_dir, dirs.appData);
    assert.ok(existsSync(path.join(dirs.appData, ".write_ok")));

    const unknown = await invokeInPage(driver, "no_such_command", {});
    assert.equal(unknown.ok, false);
    assert.equal(typeof unknown.error, "string");
    assert.match(unknown.error, /no_such_command/);

    const missingKey = await invokeInPage(driver, "resolve_asset_path", {});
    assert.equal(missingKey.ok, false);
    assert.equal(typeof missingKey.error, "string");
    assert.match(missingKey.error, /resolve_asset_path/);
    assert.match(missingKey.error, /relative/);

    for (const command of ["plugin:fs|read", "plugin:sql|drop", "plugin:shell|open"]) {
      assert.deepEqual(await invokeInPage(driver, command, {}), {
        ok: false,
        error: `command ${command} not allowed`,
      });
    }
  },
);

appTest("the page reaches the SQL service through plugin:sql", async ({ driver }) => {
  const loaded = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  assert.equal(loaded.ok, true, JSON.stringify(loaded));
  const selected = await invokeInPage(driver, "plugin:sql|select", {
    db: loaded.value,
    query: "SELECT $1 AS one, $2 AS two",
    values: [1, "two"],
  });
  assert.deepEqual(selected, { ok: true, value: [{ one: 1, two: "two" }] });
});
