import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";

import { By, until } from "selenium-webdriver";

import {
  appTest,
  axeViolations,
  byText,
  click,
  openSection,
  storeInvoice,
} from "../support/index.mjs";

const NUMBER = "F-2025/0042";
const ROW_EDIT = By.xpath(
  `//tr[td[normalize-space(.)=${JSON.stringify(NUMBER)}]]//button[@aria-label='Editar']`,
);

// The fixed colours that stay below 4.5:1 by default: grey-400 text (on white and on grey-50) and
// the red withholding row (red-600 at 80 %).
const FIXED_LOW_CONTRAST = ["#99a1af", "#ec333c"];

/** Waits for the screen to settle: its heading is there and no spinner turns. */
async function settled(driver, heading) {
  await driver.wait(until.elementLocated(byText("h1", heading)), 20000);
  await driver.wait(
    async () =>
      (await driver.executeScript('return document.querySelectorAll(".animate-spin").length')) ===
      0,
    30000,
  );
}

/** Goes through every screen and state, calling `scan` with the name of each. */
async function tour(driver, scan) {
  await openSection(driver, "Resumen");
  await settled(driver, "Resumen");
  await scan("dashboard");

  await openSection(driver, "Documentos");
  await settled(driver, "Documentos");
  await driver.wait(until.elementLocated(ROW_EDIT), 20000);
  await scan("documents list");

  await click(driver, byText("button", "Nueva factura"));
  await settled(driver, "Nuevo documento");
  await scan("editor, empty");
  await click(driver, byText("button", "Cancelar"));

  await click(driver, ROW_EDIT);
  await settled(driver, "Editar documento");
  await scan("editor, filled");

  await click(driver, byText("button", "Exportar PDF"));
  await driver.wait(until.elementLocated(byText("button", "Descargar archivo")), 30000);
  await scan("preview");
  await click(driver, byText("button", "Cerrar"));
  await click(driver, byText("button", "Cancelar"));

  await openSection(driver, "Clientes");
  await settled(driver, "Clientes");
  await scan("clients");

  await openSection(driver, "Configuración");
  await settled(driver, "Configuración");
  await driver.wait(until.elementLocated(By.xpath("//li[contains(., 'Manual')]")), 20000);
  await scan("settings with the backups card");

  await openSection(driver, "Informes");
  await settled(driver, "Informes");
  await scan("reports");
}

function report(mode, scans) {
  for (const { screen, violations } of scans) {
    const found = violations
      .map((v) => {
        const colours = [...new Set(v.nodes.map((n) => n.fgColor).filter(Boolean))];
        return `${v.id} (${v.impact}, ${v.nodes.length}${colours.length ? `: ${colours.join(" ")}` : ""})`;
      })
      .join(", ");
    console.log(`axe ${mode} ${screen}: ${found || "no violation"}`);
  }
}

async function scanTour(driver, mode) {
  const scans = [];
  await tour(driver, async (screen) =>
    scans.push({ screen, violations: await axeViolations(driver) }),
  );
  report(mode, scans);
  return scans;
}

appTest(
  "every screen passes axe-core: by default all but the fixed colours' contrast, in high contrast everything",
  async ({ driver, dirs }) => {
    await storeInvoice(driver, { number: NUMBER, lines: 3 });
    await openSection(driver, "Clientes");
    const name = await driver.wait(
      until.elementLocated(
        By.xpath("//label[normalize-space()='Nombre *']/following-sibling::input"),
      ),
      20000,
    );
    await name.sendKeys("Cliente de prueba SL");
    await click(driver, byText("button", "Añadir"));
    await openSection(driver, "Configuración");
    await click(driver, byText("button", "Crear copia ahora"));

    const standard = await scanTour(driver, "default");
    for (const { screen, violations } of standard) {
      const others = violations.filter(
        (v) => v.id !== "color-contrast" && ["serious", "critical"].includes(v.impact),
      );
      assert.deepEqual(others, [], screen);
      const contrast = violations.find((v) => v.id === "color-contrast");
      for (const node of contrast?.nodes ?? []) {
        assert.ok(FIXED_LOW_CONTRAST.includes(node.fgColor), `${screen}: ${JSON.stringify(node)}`);
      }
    }

    await openSection(driver, "Configuración");
    const toggle = await driver.wait(
      until.elementLocated(
        By.xpath(
          "//button[@role='switch'][@aria-labelledby=//span[normalize-space(.)='Alto contraste']/@id]",
        ),
      ),
      20000,
    );
    assert.equal(await toggle.getAttribute("aria-checked"), "false");
    await toggle.click();
    await driver.wait(async () => (await toggle.getAttribute("aria-checked")) === "true", 10000);
    const kept = JSON.parse(readFileSync(path.join(dirs.appConfig, "display.json"), "utf8"));
    assert.deepEqual(kept, { contrast: "more" });

    const high = await scanTour(driver, "high-contrast");
    for (const { screen, violations } of high) assert.deepEqual(violations, [], screen);
  },
  { timeout: 300000 },
);
