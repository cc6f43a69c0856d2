import assert from "node:assert/strict";

import { By, until } from "selenium-webdriver";

import {
  appTest,
  axeViolations,
  byText,
  click,
  openPreview,
  openSection,
  storeInvoice,
} from "../support/index.mjs";

const NUMBER = "F-2025/0042";

/** Waits for the screen to settle: its heading is there and no spinner turns. */
async function settled(driver, heading) {
  await driver.wait(until.elementLocated(byText("h1", heading)), 20000);
  await driver.wait(
    async () => (await driver.findElements(By.css(".animate-spin"))).length === 0,
    20000,
  );
}

/** Every screen and state, with the violations axe-core finds in each. */
async function scanEveryScreen(driver) {
  const scans = [];
  const scan = async (screen) => scans.push({ screen, violations: await axeViolations(driver) });

  await storeInvoice(driver, { number: NUMBER, lines: 3 });
  await openSection(driver, "Documentos");
  await openSection(driver, "Resumen");
  await settled(driver, "Resumen");
  await scan("dashboard");

  await openSection(driver, "Documentos");
  await settled(driver, "Documentos");
  await driver.wait(until.elementLocated(By.css("table tbody tr")), 20000);
  await scan("documents list");

  await click(driver, byText("button", "Nueva factura"));
  await settled(driver, "Nuevo documento");
  await scan("editor, empty");

  await openPreview(driver, NUMBER);
  await scan("preview");
  await driver.findElement(byText("button", "Cerrar")).click();
  await driver.wait(until.elementLocated(byText("button", "Guardar Documento")), 20000);
  await scan("editor, filled");

  await openSection(driver, "Clientes");
  await settled(driver, "Clientes");
  await scan("clients");

  await openSection(driver, "Configuración");
  await settled(driver, "Configuración");
  await scan("settings");
  return scans;
}

function report(scans) {
  for (const { screen, violations } of scans) {
    const found = violations.map((v) => `${v.id} (${v.impact}, ${v.nodes.length})`).join(", ");
    console.log(`axe ${screen}: ${found || "no violation"}`);
  }
}

appTest(
  "every screen passes axe-core apart from the contrast of the fixed colours",
  async ({ driver }) => {
    const scans = await scanEveryScreen(driver);
    report(scans);
    for (const { screen, violations } of scans) {
      const serious = violations.filter(
        (v) => v.id !== "color-contrast" && ["serious", "critical"].includes(v.impact),
      );
      assert.deepEqual(serious, [], screen);
    }
  },
  { timeout: 180000 },
);
