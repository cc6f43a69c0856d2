import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";

import { appTest, fetchInPage, repoDir } from "../support/index.mjs";

const dist = path.join(repoDir, "ui", "dist");
const builtFile = (name) => readFileSync(path.join(dist, name));
const builtAsset = (extension) =>
  readdirSync(path.join(dist, "assets")).find((name) => name.endsWith(extension));

appTest(
  "the program serves its embedded page byte for byte, and the entry page for every other path",
  async ({ driver }) => {
    const entryPage = builtFile("index.html").toString("base64");
    for (const url of [
      "/",
      "tallio://localhost",
      "/index.html",
      "/settings",
      "/settings/",
      "/clients/7/edit",
    ]) {
      const answer = await fetchInPage(driver, url);
      assert.equal(answer.status, 200, url);
      assert.equal(answer.contentType, "text/html", url);
      assert.equal(answer.base64, entryPage, url);
    }

    const styleSheet = `assets/${builtAsset(".css")}`;
    const css = await fetchInPage(driver, `/${styleSheet}`);
    assert.equal(css.contentType, "text/css");
    assert.equal(Buffer.from(css.base64, "base64").length, builtFile(styleSheet).length);
    assert.equal(css.base64, builtFile(styleSheet).toString("base64"));

    const script = `assets/${builtAsset(".js")}`;
    const js = await fetchInPage(driver, `/${script}`);
    assert.equal(js.contentType, "text/javascript");
    assert.equal(js.base64, builtFile(script).toString("base64"));
  },
);

appTest("the window refuses to leave the program's own pages", async ({ driver }) => {
  await driver.get("tallio://localhost/settings");
  assert.equal(await driver.getCurrentUrl(), "tallio://localhost/settings");
  assert.equal(await driver.executeScript("return window.__TALLIO_HOST__"), true);

  await driver.executeScript("window.location.href = 'https://example.com/';");
  await driver.executeScript("window.open('https://example.com/popup');");
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.equal(await driver.getCurrentUrl(), "tallio://localhost/settings");
  assert.equal((await driver.getAllWindowHandles()).length, 1);
});
