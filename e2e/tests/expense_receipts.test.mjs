import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { By, until } from "selenium-webdriver";

import {
  answerOpenDialog,
  click,
  invokeInPage,
  openSection,
  restartTest,
  saveScreenshot,
} from "../support/index.mjs";

const WAIT_MS = 15000;
// A small PDF with every byte value after its header, so a changed byte anywhere shows.
const PDF = Buffer.concat([
  Buffer.from("%PDF-1.4\n"),
  Buffer.from(Array.from({ length: 512 }, (_, i) => i % 256)),
]);

async function openTheExpense(driver, sectionLabel) {
  await openSection(driver, sectionLabel);
  await click(driver, By.css("main tbody tr[data-expense-id] button"));
}

/** The receipt's row in the list, scrolled into the middle of the window. */
async function receiptNamed(driver, name) {
  const row = await driver.wait(
    until.elementLocated(By.xpath(`//ul//li[.//span[normalize-space()='${name}']]`)),
    WAIT_MS,
  );
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", row);
  return row;
}

restartTest(
  "a receipt attached through the file dialog is stored beside the data and listed after a restart",
  async (app) => {
    const { driver, dirs } = app;
    const inserted = await invokeInPage(driver, "plugin:sql|batch", {
      db: "sqlite:app_data.db",
      statements: [
        {
          query:
            "INSERT INTO expenses (id, issue_date, registered_date, concept) VALUES (1, '2026-03-02', '2026-03-02', 'Papel')",
          values: [],
        },
        {
          query:
            "INSERT INTO expense_lines (expense_id, position, base_cents, vat_rate, vat_cents) VALUES (1, 0, 1000, 21, 210)",
          values: [],
        },
      ],
    });
    assert.equal(inserted.ok, true, JSON.stringify(inserted));
    const source = path.join(dirs.home, "ticket papelería.pdf");
    writeFileSync(source, PDF);

    await openTheExpense(driver, "Gastos");
    await driver
      .wait(
        until.elementLocated(By.xpath("//button[normalize-space()='Adjuntar justificante…']")),
        WAIT_MS,
      )
      .click();
    await answerOpenDialog(source, { title: "Adjuntar justificante…" });
    await receiptNamed(driver, "ticket papelería.pdf");
    await saveScreenshot(app, "shots/expenses-receipts-es");
    await driver.findElement(By.xpath("//button[normalize-space()='Guardar gasto']")).click();
    await driver.wait(until.elementLocated(By.css("main tbody tr[data-expense-id]")), WAIT_MS);

    const stored = path.join(
      dirs.appConfig,
      "receipts",
      `${createHash("sha256").update(PDF).digest("hex")}.pdf`,
    );
    assert.deepEqual(readFileSync(stored), PDF);
  },
  async (app) => {
    const { driver } = app;
    await openTheExpense(driver, "Gastos");
    await receiptNamed(driver, "ticket papelería.pdf");
    assert.ok(await driver.findElement(By.css("button[aria-label='Abrir ticket papelería.pdf']")));
    for (const [locale, section] of [
      ["en", "Expenses"],
      ["pt", "Despesas"],
    ]) {
      const saved = await invokeInPage(driver, "set_locale_pref", { locale });
      assert.equal(saved.ok, true, JSON.stringify(saved));
      await driver.navigate().refresh();
      await openTheExpense(driver, section);
      await receiptNamed(driver, "ticket papelería.pdf");
      await saveScreenshot(app, `shots/expenses-receipts-${locale}`);
    }
  },
);
