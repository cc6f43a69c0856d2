import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";

import { By, until } from "selenium-webdriver";

import { appTest, byText, click, openSection, sqlInPage } from "../support/index.mjs";

const WAIT_MS = 15000;
// Where the pictures go when asked for (TALLIO_SHOTS_DIR); none are kept otherwise.
const SHOTS = process.env.TALLIO_SHOTS_DIR;

async function keepShot(driver, name) {
  if (!SHOTS) return;
  mkdirSync(SHOTS, { recursive: true });
  await driver.executeAsyncScript(
    "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 700)));",
  );
  writeFileSync(path.join(SHOTS, name), Buffer.from(await driver.takeScreenshot(), "base64"));
}

async function choose(driver, selectId, value) {
  const option = By.css(`#${selectId} option[value='${value}']`);
  await (await driver.wait(until.elementLocated(option), WAIT_MS)).click();
}

const rowButton = (number, label) =>
  By.xpath(
    `//tr[td[1][normalize-space(.)=${JSON.stringify(number)}]]//button[@aria-label=${JSON.stringify(label)}]`,
  );

/** Two sent invoices of one client, one long overdue, and a series repeating it every month. */
async function seed(driver) {
  await sqlInPage(driver, "execute", "INSERT INTO clients (name) VALUES ('José García')");
  const insert = `INSERT INTO documents (type, number, status, client_id, issue_date, due_date, currency_symbol,
      tax_name, tax_rate, subtotal, tax_amount, total) VALUES ($1, $2, 'sent', 1, $3, $4, '€', 'IVA', 21, $5, $6, $7)`;
  await sqlInPage(driver, "execute", insert, [
    "invoice",
    "F-1",
    "2025-03-01",
    "2025-03-31",
    100,
    21,
    121,
  ]);
  await sqlInPage(driver, "execute", insert, [
    "invoice",
    "F-2",
    "2025-04-01",
    null,
    50,
    10.5,
    60.5,
  ]);
  await sqlInPage(
    driver,
    "execute",
    "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) VALUES (1, 0, 'Diseño', 1, 100, 100), (2, 0, 'Hosting', 1, 50, 50)",
  );
  await sqlInPage(
    driver,
    "execute",
    "INSERT INTO recurring_series (template_id, frequency, starts_on, max_count) VALUES (1, 'month', '2099-01-31', 12)",
  );
}

/** The overview's figure named `label`, as its card shows it. */
async function overviewFigure(driver, label) {
  const card = await driver.wait(
    until.elementLocated(
      By.xpath(`//button[starts-with(normalize-space(.), ${JSON.stringify(label)})]`),
    ),
    WAIT_MS,
  );
  return card.getText();
}

appTest(
  "a partial payment taken from the list leaves the invoice sent and the overview shows what is still owed",
  async ({ driver }) => {
    await driver.wait(until.elementLocated(By.css('nav[aria-label="Main"]')), 20000);
    await seed(driver);
    await driver
      .manage()
      .window()
      .setRect({ width: 1280, height: 900 })
      .catch(() => {});

    const languages = [
      ["es", "Documentos", "Registrar cobro", "Facturas recurrentes"],
      ["en", "Documents", "Record payment", "Recurring invoices"],
      ["pt", "Documentos", "Registar recebimento", "Faturas recorrentes"],
    ];
    for (const [language, documents, register, recurring] of languages) {
      if (language !== "es") {
        await openSection(driver, language === "en" ? "Configuración" : "Settings");
        await choose(driver, "locale-select", language);
      }
      await openSection(driver, documents);
      await click(driver, rowButton("F-1", register));
      const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), WAIT_MS);
      // The amount starts at what the invoice owes: all of it, then what the payment below left.
      await driver.wait(
        async () =>
          (language === "es" ? /^121,00$/ : /^100[.,]00$/).test(
            await dialog.findElement(By.css("input[inputmode=decimal]")).getAttribute("value"),
          ),
        WAIT_MS,
      );
      await keepShot(driver, `paid-payment-dialog-${language}.png`);
      if (language === "es") {
        const amount = dialog.findElement(By.css("input[inputmode=decimal]"));
        await amount.clear();
        await amount.sendKeys("121,01");
        await dialog.findElement(byText("button", "Registrar cobro")).click();
        const refusal = await driver.wait(
          until.elementLocated(By.css('[role="dialog"] [role="alert"]')),
          WAIT_MS,
        );
        assert.equal(
          await refusal.getText(),
          "El importe supera lo pendiente de la factura (121,00 €).",
        );
        await amount.clear();
        await amount.sendKeys("21,00");
        await dialog.findElement(byText("button", "Registrar cobro")).click();
        await driver.wait(until.stalenessOf(dialog), WAIT_MS);
      } else {
        await dialog
          .findElement(byText("button", language === "en" ? "Cancel" : "Cancelar"))
          .click();
      }
      await openSection(driver, recurring);
      await driver.wait(until.elementLocated(By.css("tr[data-series-id]")), WAIT_MS);
      await keepShot(driver, `paid-recurring-${language}.png`);
    }

    assert.deepEqual(
      await sqlInPage(
        driver,
        "select",
        "SELECT d.status, p.amount_cents FROM payments p JOIN documents d ON d.id = p.document_id",
      ),
      [{ status: "sent", amount_cents: 2100 }],
    );
    await openSection(driver, "Visão geral");
    // Sent invoices owe 121,00 − 21,00 + 60,50; F-1 is the overdue one, owing 100,00.
    await driver.wait(
      async () => (await overviewFigure(driver, "Por cobrar")).includes("160,50"),
      WAIT_MS,
    );
    assert.match(await overviewFigure(driver, "Vencidas"), /100,00/);
    await keepShot(driver, "paid-overview-after-payment.png");
  },
);
