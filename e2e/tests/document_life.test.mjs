import assert from "node:assert/strict";

import { By, Key, until } from "selenium-webdriver";

import { appTest, byText, click, openSection, sqlInPage } from "../support/index.mjs";

async function waitForShell(driver) {
  await driver.wait(until.elementLocated(By.css('nav[aria-label="Main"]')), 20000);
}

/** The list's rows as [number, status] once the list shows exactly `count` rows. */
async function listedRows(driver, count) {
  let rows = [];
  await driver.wait(async () => {
    rows = await driver.executeScript(`return [...document.querySelectorAll("table tbody tr")].map(
      (row) => [row.cells[0].querySelector("span").textContent, row.cells[5].textContent])`);
    return rows.length === count;
  }, 15000);
  return rows;
}

/** Today as the machine's calendar has it (YYYY-MM-DD), as the page reads it. */
function localToday() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

/** The open payment-day question of the invoice numbered `number`. */
async function paymentDialog(driver, number) {
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 10000);
  const title = await driver.findElement(By.id(await dialog.getAttribute("aria-labelledby")));
  assert.equal(await title.getText(), `Pago de la factura ${number}`);
  return dialog;
}

// WebKit's date field takes the driver's keys into its day, month and year parts unreliably (typed
// digits leave it empty or garbled), so the day is set as the field's own picker does: a new value
// and an input event, which the page's change handler reads.
const SET_DAY = `const [field, day] = arguments;
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(field, day);
  field.dispatchEvent(new Event("input", { bubbles: true }));`;

/** Replaces the day of a date field by `day` (YYYY-MM-DD). */
async function typeDay(driver, field, day) {
  await driver.executeScript(SET_DAY, field, day);
  assert.equal(await field.getAttribute("value"), day);
}

const paymentOf = async (driver, number) =>
  (
    await sqlInPage(driver, "select", "SELECT status, paid_date FROM documents WHERE number = $1", [
      number,
    ])
  )[0];

const rowButton = (number, label) =>
  By.xpath(
    `//tr[td[1][normalize-space(.)=${JSON.stringify(number)}]]//button[@aria-label=${JSON.stringify(label)}]`,
  );

async function seed(driver) {
  await sqlInPage(driver, "execute", "INSERT INTO clients (name) VALUES ($1), ($2)", [
    "José García",
    "Ana Ruiz",
  ]);
  const insert = `INSERT INTO documents (type, number, status, client_id, issue_date, currency_symbol, tax_name, tax_rate, subtotal, tax_amount, total)
    VALUES ($1, $2, $3, $4, $5, '€', 'IVA', 21, 100, 21, 121)`;
  await sqlInPage(driver, "execute", insert, ["invoice", "F-1", "sent", 1, "2025-03-01"]);
  await sqlInPage(driver, "execute", insert, ["quote", "P-1", "sent", 2, "2025-02-01"]);
  await sqlInPage(
    driver,
    "execute",
    "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) VALUES (2, 0, 'Diseño web', 1, 100, 100)",
  );
  await sqlInPage(
    driver,
    "execute",
    "UPDATE company_settings SET next_invoice_no = 2, next_quote_no = 2 WHERE id = 1",
  );
}

appTest(
  "from the list: mark paid, search by client name, duplicate, convert a quote and save it",
  async ({ driver }) => {
    await waitForShell(driver);
    await seed(driver);
    await openSection(driver, "Documentos");
    assert.deepEqual(await listedRows(driver, 2), [
      ["F-1", "Enviado"],
      ["P-1", "Enviado"],
    ]);

    // The payment day is asked: today to begin with, a day before the issue date refused.
    await click(driver, rowButton("F-1", "Marcar como pagada"));
    const dialog = await paymentDialog(driver, "F-1");
    const day = await dialog.findElement(By.css('input[type="date"]'));
    assert.equal(await day.getAttribute("value"), localToday());
    await typeDay(driver, day, "2025-02-28");
    await dialog.findElement(byText("button", "Marcar como pagada")).click();
    const refusal = await driver.wait(
      until.elementLocated(By.css('[role="dialog"] [role="alert"]')),
      10000,
    );
    assert.equal(
      await refusal.getText(),
      "La fecha de pago no puede ser anterior a la de la factura (01/03/2025).",
    );
    assert.deepEqual(await paymentOf(driver, "F-1"), { status: "sent", paid_date: null });

    await typeDay(driver, day, "2025-03-10");
    await dialog.findElement(byText("button", "Marcar como pagada")).click();
    await driver.wait(until.stalenessOf(dialog), 10000);
    await driver.wait(async () => (await listedRows(driver, 2))[0][1] === "Pagado", 10000);
    assert.deepEqual(await paymentOf(driver, "F-1"), { status: "paid", paid_date: "2025-03-10" });

    const search = await driver.findElement(By.css('input[type="search"]'));
    await search.sendKeys("garcia");
    assert.deepEqual(await listedRows(driver, 1), [["F-1", "Pagado"]]);
    await driver.wait(until.elementLocated(byText("p", "1 de 2 documentos")), 10000);
    await search.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await listedRows(driver, 2);

    await click(driver, rowButton("P-1", "Duplicar"));
    const number = await driver.wait(
      until.elementLocated(By.xpath('//label[.//span[normalize-space(.)="Número"]]//input')),
      10000,
    );
    assert.equal(await number.getAttribute("value"), "P-2");
    await click(driver, byText("button", "Cancelar"));
    await listedRows(driver, 2);

    await click(driver, rowButton("P-1", "Convertir en factura"));
    await driver.wait(until.elementLocated(byText("p", "Desde el presupuesto P-1")), 10000);
    assert.equal(
      await driver
        .findElement(By.xpath('//label[.//span[normalize-space(.)="Número"]]//input'))
        .getAttribute("value"),
      "F-2",
    );
    await click(driver, byText("button", "Guardar Documento"));
    assert.deepEqual(await listedRows(driver, 3), [
      ["F-2", "Borrador"],
      ["F-1", "Pagado"],
      ["P-1", "Enviado"],
    ]);
    // The quote's row names the invoice it became, as a link to it.
    await driver.wait(
      until.elementLocated(
        By.xpath(
          "//tr[td[1]/span[normalize-space(.)='P-1']]//button[normalize-space(.)='Convertido en F-2']",
        ),
      ),
      10000,
    );
    const [made] = await sqlInPage(
      driver,
      "select",
      `SELECT d.source_document_id, q.status AS quote_status, (SELECT concept FROM document_items WHERE document_id = d.id) AS concept
       FROM documents d JOIN documents q ON q.id = d.source_document_id WHERE d.number = 'F-2'`,
    );
    assert.deepEqual(made, { source_document_id: 2, quote_status: "sent", concept: "Diseño web" });
  },
  {
    timeout: 150000,
  },
);

appTest(
  "the editor saves with Ctrl+S; Escape closes the preview and the focus goes back to its button",
  async ({ driver }) => {
    await waitForShell(driver);
    await openSection(driver, "Documentos");
    await click(driver, byText("button", "Nueva factura"));
    await driver.wait(until.elementLocated(byText("h1", "Nuevo documento")), 10000);

    const exportButton = await driver.findElement(byText("button", "Exportar PDF"));
    await exportButton.click();
    const dialog = await driver.wait(
      until.elementLocated(By.css('[role="dialog"][aria-label="Vista previa"]')),
      15000,
    );
    await driver.actions().sendKeys(Key.TAB).perform();
    assert.equal(await (await driver.switchTo().activeElement()).getText(), "Imprimir / PDF");
    await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.TAB).keyUp(Key.SHIFT).perform();
    assert.equal(await (await driver.switchTo().activeElement()).getText(), "Cerrar");
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await driver.wait(until.stalenessOf(dialog), 10000);
    assert.equal(await (await driver.switchTo().activeElement()).getText(), "Exportar PDF");

    const concept = await driver.findElement(
      By.css('input[placeholder="Descripción del servicio o producto"]'),
    );
    await concept.sendKeys("Guardado con el teclado");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await driver.wait(until.elementLocated(By.css("table tbody tr")), 15000);
    const [saved] = await sqlInPage(driver, "select", "SELECT concept FROM document_items");
    assert.deepEqual(saved, { concept: "Guardado con el teclado" });
  },
  { timeout: 90000 },
);
