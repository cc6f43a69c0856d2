import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { By, Key, until } from "selenium-webdriver";

import {
  answerOpenDialog,
  appTest,
  JPEG_2X2,
  saveScreenshot,
  startApp,
  openSection,
  restartTest,
  sidebarLabels,
} from "../support/index.mjs";

const WAIT_MS = 10000;

/** Opens the settings section and waits for the stored record to be on the form. */
async function openCompanyForm(driver, sectionLabel = "Configuración") {
  await openSection(driver, sectionLabel);
  return driver.wait(until.elementLocated(By.id("company_name")), WAIT_MS);
}

async function choose(driver, selectId, value) {
  await driver.findElement(By.css(`#${selectId} option[value='${value}']`)).click();
}

async function replaceText(driver, id, ...keys) {
  const element = await driver.findElement(By.id(id));
  await element.clear();
  await element.sendKeys(...keys);
}

const valueOf = (driver, id) => driver.findElement(By.id(id)).getAttribute("value");

async function waitForNotice(driver, text) {
  await driver.wait(
    until.elementLocated(By.xpath(`//*[@role='status'][contains(normalize-space(), '${text}')]`)),
    WAIT_MS,
  );
}

/**
 * Runs `act` and waits until the page has shown a notice holding `text`, however briefly: the
 * notices are watched from before `act`, so one that comes and goes between two looks still counts.
 */
async function actAndSeeNotice(driver, text, act) {
  await driver.executeScript(`
    window.__shownNotices = [];
    new MutationObserver(() => {
      for (const notice of document.querySelectorAll("[role='status']"))
        window.__shownNotices.push(notice.textContent);
    }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
  await act();
  await driver.wait(
    () =>
      driver.executeScript(
        "return window.__shownNotices.some((shown) => shown.includes(arguments[0]))",
        text,
      ),
    WAIT_MS,
  );
}

restartTest(
  "the saved company form reads back after a restart",
  async ({ driver }) => {
    await openCompanyForm(driver);
    await replaceText(driver, "company_name", "Acme Consulting SL");
    await replaceText(driver, "tax_id_value", "B12345678");
    await replaceText(driver, "address", "Calle Mayor 1", Key.ENTER, "28001 Madrid");
    await replaceText(driver, "email", "hola@acme.es");
    await choose(driver, "tax_name", "IGIC");
    await replaceText(driver, "tax_rate", "7");
    await driver.findElement(By.id("default_irpf")).clear();
    await choose(driver, "currency_code", "USD");
    assert.equal(await valueOf(driver, "currency_symbol"), "$");
    await driver
      .findElement(By.xpath("//button[normalize-space()='Guardar configuración']"))
      .click();
    await waitForNotice(driver, "Configuración guardada");
  },
  async ({ driver }) => {
    await openCompanyForm(driver);
    await driver.wait(
      async () => (await valueOf(driver, "company_name")) === "Acme Consulting SL",
      WAIT_MS,
    );
    assert.equal(await valueOf(driver, "tax_id_label"), "NIF");
    assert.equal(await valueOf(driver, "tax_id_value"), "B12345678");
    assert.equal(await valueOf(driver, "address"), "Calle Mayor 1\n28001 Madrid");
    assert.equal(await valueOf(driver, "email"), "hola@acme.es");
    assert.equal(await valueOf(driver, "phone"), "");
    assert.equal(await valueOf(driver, "tax_name"), "IGIC");
    assert.equal(await valueOf(driver, "tax_rate"), "7");
    assert.equal(await valueOf(driver, "default_irpf"), "0");
    assert.equal(await valueOf(driver, "currency_code"), "USD");
    assert.equal(await valueOf(driver, "currency_symbol"), "$");
  },
);

appTest(
  "a JPEG logo chosen in the native dialog is stored and previewed",
  async ({ driver, dirs }) => {
    const source = path.join(dirs.home, "logo.jpg");
    writeFileSync(source, JPEG_2X2);
    await openCompanyForm(driver);
    await replaceText(driver, "company_name", "Acme Studio");
    assert.equal((await driver.findElements(By.css("main img"))).length, 0);

    await driver.findElement(By.xpath("//button[normalize-space()='Subir logo']")).click();
    await answerOpenDialog(source, { title: "Subir logo" });
    await waitForNotice(driver, "Configuración guardada");

    const preview = await driver.wait(until.elementLocated(By.css("main img")), WAIT_MS);
    await driver.wait(
      () =>
        driver.executeScript(
          "const image = arguments[0]; return image.complete && image.naturalWidth === 2;",
          preview,
        ),
      WAIT_MS,
    );
    const stored = path.join(dirs.appData, "assets", "user_logo.png");
    assert.ok(existsSync(stored), `${stored} is missing`);
    assert.deepEqual(readFileSync(stored), JPEG_2X2);

    // The upload stored the unsaved name with the logo.
    await openSection(driver, "Clientes");
    await openCompanyForm(driver);
    await driver.wait(
      async () => (await valueOf(driver, "company_name")) === "Acme Studio",
      WAIT_MS,
    );
    await driver.wait(until.elementLocated(By.css("main img")), WAIT_MS);
  },
);

const ENGLISH_SECTIONS = [
  "Overview",
  "Documents",
  "Clients",
  "Products and services",
  "Recurring invoices",
  "Expenses",
  "Settings",
  "Reports",
];

restartTest(
  "picking English switches the whole interface at once and stays after a restart",
  async ({ driver }) => {
    await openSection(driver, "Configuración");
    const select = await driver.wait(until.elementLocated(By.id("locale-select")), WAIT_MS);
    await driver.wait(until.elementIsEnabled(select), WAIT_MS);
    await actAndSeeNotice(driver, "✓", () => choose(driver, "locale-select", "en"));
    assert.deepEqual(await sidebarLabels(driver), ENGLISH_SECTIONS);
    assert.equal(await driver.findElement(By.css("main h1")).getText(), "Settings");
    assert.equal(await valueOf(driver, "locale-select"), "en");
  },
  async ({ driver }) => {
    await driver.wait(
      async () => (await sidebarLabels(driver)).join() === ENGLISH_SECTIONS.join(),
      WAIT_MS,
    );
    await openSection(driver, "Settings");
    const select = await driver.wait(until.elementLocated(By.id("locale-select")), WAIT_MS);
    assert.equal(await select.getAttribute("value"), "en");
  },
);
