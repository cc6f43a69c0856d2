import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { By, until } from "selenium-webdriver";

import { appTest, invokeInPage, sidebarLabels } from "../support/index.mjs";

const SPANISH = [
  "Resumen",
  "Documentos",
  "Clientes",
  "Productos y servicios",
  "Facturas recurrentes",
  "Gastos",
  "Configuración",
  "Informes",
];

async function heading(driver) {
  const element = await driver.wait(until.elementLocated(By.css("h1")), 15000);
  return element.getText();
}

// Writes the language preference straight into the database, as an older version or another tool
// might have left it, then loads the page again so that its start-up reads it.
async function storeLanguageAndReload(driver, code) {
  const db = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  assert.equal(db.ok, true, JSON.stringify(db));
  const stored = await invokeInPage(driver, "plugin:sql|execute", {
    db: db.value,
    query: "UPDATE app_prefs SET value = $1 WHERE key = 'locale'",
    values: [code],
  });
  assert.equal(stored.ok, true, JSON.stringify(stored));
  await driver.navigate().refresh();
}

appTest(
  "the page starts on the overview, in Spanish, with the overview section current",
  async ({ driver }) => {
    assert.deepEqual(await sidebarLabels(driver), SPANISH);
    const current = await driver.findElement(
      By.css('nav[aria-label="Main"] button[aria-current="page"]'),
    );
    assert.equal(await current.getText(), "Resumen");
    assert.equal(await heading(driver), "Resumen");
    assert.equal(await driver.findElement(By.css("html")).getAttribute("lang"), "es");
  },
);

appTest("a stored English preference draws the shell in English", async ({ driver }) => {
  await sidebarLabels(driver);
  const saved = await invokeInPage(driver, "set_locale_pref", { locale: "en" });
  assert.equal(saved.ok, true, JSON.stringify(saved));
  await driver.navigate().refresh();
  assert.deepEqual(await sidebarLabels(driver), [
    "Overview",
    "Documents",
    "Clients",
    "Products and services",
    "Recurring invoices",
    "Expenses",
    "Settings",
    "Reports",
  ]);
  // The page declares the language it speaks.
  assert.equal(await driver.findElement(By.css("html")).getAttribute("lang"), "en");
});

appTest("a stored language the page does not speak leaves it in Spanish", async ({ driver }) => {
  await sidebarLabels(driver);
  await storeLanguageAndReload(driver, "fr");
  assert.deepEqual(await sidebarLabels(driver), SPANISH);
});

appTest(
  "a data folder that cannot be created stops start-up on the failure screen with the host's message",
  async ({ driver }) => {
    assert.equal(await heading(driver), "Init failed");
    const message = await driver.findElement(By.css("pre")).getText();
    assert.match(message, /^create data_dir: \S.*/);
    assert.equal((await driver.findElements(By.css('nav[aria-label="Main"]'))).length, 0);
  },
  {
    prepare: (dirs) => {
      mkdirSync(path.dirname(dirs.appData), { recursive: true });
      writeFileSync(dirs.appData, "a file where the data folder belongs\n");
    },
  },
);
