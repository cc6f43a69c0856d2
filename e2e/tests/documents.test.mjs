import assert from "node:assert/strict";

import { By, Key, until } from "selenium-webdriver";

import {
  appTest,
  byText,
  click,
  clickDrawn,
  invokeInPage,
  openSection,
} from "../support/index.mjs";

// Texts as the page holds them, with no-break spaces as ordinary ones. Cells are read by their
// text content: the driver reports an ellipsis-cut cell as empty.
const text = (value) => value.replace(/[\u00a0\u202f]/g, " ");

async function waitForShell(driver) {
  await driver.wait(until.elementLocated(By.css('nav[aria-label="Main"]')), 20000);
}

/** Replaces a field's whole text and leaves it with Tab. */
async function typeInto(element, value) {
  await clickDrawn(element);
  await element.sendKeys(Key.chord(Key.CONTROL, "a"));
  await element.sendKeys(value, Key.TAB);
}

async function sql(driver, query, values = []) {
  const db = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  assert.equal(db.ok, true, JSON.stringify(db));
  const result = await invokeInPage(driver, "plugin:sql|select", { db: db.value, query, values });
  assert.equal(result.ok, true, JSON.stringify(result));
  return result.value;
}

async function execute(driver, query, values = []) {
  const db = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  const result = await invokeInPage(driver, "plugin:sql|execute", { db: db.value, query, values });
  assert.equal(result.ok, true, JSON.stringify(result));
}

async function openNewInvoice(driver) {
  await openSection(driver, "Documentos");
  await click(driver, byText("button", "Nueva factura"));
  await driver.wait(until.elementLocated(byText("h1", "Nuevo documento")), 10000);
}

const numberField = (driver) =>
  driver.findElement(By.xpath('//label[.//span[normalize-space(.)="Número"]]//input'));

async function saveDocument(driver) {
  const buttons = await driver.findElements(byText("button", "Guardar Documento"));
  await buttons[0].click();
}

async function noticeText(driver) {
  const notice = await driver.wait(until.elementLocated(By.css('[role="status"]')), 10000);
  return text(await notice.getText());
}

/** The list's rows as the cells' texts. */
async function listRows(driver) {
  await driver.wait(until.elementLocated(By.css("table tbody tr")), 10000);
  const rows = await driver.findElements(By.css("table tbody tr"));
  return Promise.all(
    rows.map(async (row) =>
      Promise.all(
        (await row.findElements(By.css("td"))).map(async (cell) =>
          text(await cell.getAttribute("textContent")),
        ),
      ),
    ),
  );
}

async function recentRows(driver) {
  await driver.wait(until.elementLocated(By.css("ul li button")), 10000);
  const rows = await driver.findElements(By.css("ul li button"));
  return Promise.all(rows.map(async (row) => text(await row.getAttribute("textContent"))));
}

async function counterValue(driver, label) {
  const card = await driver.wait(
    until.elementLocated(
      By.xpath(`//button[.//span[normalize-space(.)=${JSON.stringify(label)}]]/div[2]`),
    ),
    10000,
  );
  return card.getText();
}

appTest(
  "an invoice is written, totalled, saved, listed first, counted, and its number is guarded",
  async ({ driver }) => {
    await waitForShell(driver);
    await openNewInvoice(driver);
    assert.equal(await numberField(driver).getAttribute("value"), "F-1");

    await click(driver, byText("button", "Añadir línea"));
    const concepts = await driver.findElements(
      By.css('input[placeholder="Descripción del servicio o producto"]'),
    );
    await concepts[0].sendKeys("Diseño");
    await concepts[1].sendKeys("Horas");
    const quantities = await driver.findElements(By.css('input[aria-label="Cantidad"]'));
    const prices = await driver.findElements(By.css('input[aria-label="Precio unitario"]'));
    await typeInto(quantities[0], "2");
    await typeInto(prices[0], "150");
    await typeInto(quantities[1], "1,5");
    await typeInto(prices[1], "40,33");
    await typeInto(driver.findElement(By.css('input[aria-label="IRPF (%)"]')), "15");
    assert.equal(
      await driver.findElement(By.css('input[aria-label="IVA (%)"]')).getAttribute("value"),
      "21",
    );

    const total = driver.findElement(By.css('[data-testid="document-total"]'));
    await driver.wait(async () => text(await total.getText()) === "382,13 €", 5000);
    assert.equal(text(await total.getText()), "382,13 €");

    await saveDocument(driver);
    assert.match(await noticeText(driver), /Documento guardado correctamente/);
    const rows = await listRows(driver);
    assert.deepEqual(rows[0].slice(0, 6), [
      "F-1",
      "Factura",
      "—",
      rows[0][3],
      "382,13 €",
      "Borrador",
    ]);

    const [settings] = await sql(
      driver,
      "SELECT next_invoice_no, next_quote_no FROM company_settings WHERE id = 1",
    );
    assert.deepEqual(settings, { next_invoice_no: 2, next_quote_no: 1 });

    await openSection(driver, "Resumen");
    assert.equal(await counterValue(driver, "Facturas"), "1");
    assert.equal(await counterValue(driver, "Borradores"), "1");
    assert.match((await recentRows(driver))[0], /^F-1 · Factura— · \d{2} \S+ \d{4}382,13 €$/);

    // A second invoice under the number already used: the database's unique rule answers.
    await openNewInvoice(driver);
    assert.equal(await numberField(driver).getAttribute("value"), "F-2");
    await typeInto(numberField(driver), "F-1");
    await saveDocument(driver);
    const shownAt = Date.now();
    assert.match(
      await noticeText(driver),
      /UNIQUE constraint failed: documents\.type, documents\.number/,
    );
    await driver.sleep(Math.max(0, 7000 - (Date.now() - shownAt)));
    assert.match(await noticeText(driver), /UNIQUE constraint failed/);
    await driver.wait(
      async () => (await driver.findElements(By.css('[role="status"]'))).length === 0,
      4000,
    );
    assert.ok(Date.now() - shownAt >= 7900, "the error notice stays its 8 s");

    await typeInto(numberField(driver), "F-2");
    await saveDocument(driver);
    assert.match(await noticeText(driver), /Documento guardado correctamente/);
    const after = await listRows(driver);
    assert.deepEqual(
      after.map((row) => row[0]),
      ["F-2", "F-1"],
    );
  },
  { timeout: 120000 },
);

appTest(
  "deleting a client used by two documents leaves both without a client, in the list and on the overview",
  async ({ driver }) => {
    await waitForShell(driver);
    await execute(driver, "INSERT INTO clients (name, tax_id) VALUES ($1, $2)", ["Ana Ruiz", "X1"]);

    for (const expected of ["F-1", "F-2"]) {
      await openNewInvoice(driver);
      assert.equal(await numberField(driver).getAttribute("value"), expected);
      await click(driver, byText("option", "Ana Ruiz · X1"));
      await saveDocument(driver);
      await driver.wait(until.elementLocated(By.css("table")), 10000);
    }
    assert.deepEqual(
      (await listRows(driver)).map((row) => row[2]),
      ["Ana Ruiz", "Ana Ruiz"],
    );

    await openSection(driver, "Clientes");
    await click(driver, By.css('button[aria-label="Eliminar"]'));
    await click(driver, By.xpath('//div[@role="dialog"]//button[normalize-space(.)="Eliminar"]'));
    await driver.wait(
      until.elementLocated(byText("p", "Aún no hay clientes. Usa el formulario de arriba.")),
      10000,
    );

    await openSection(driver, "Documentos");
    assert.deepEqual(
      (await listRows(driver)).map((row) => [row[0], row[2]]),
      [
        ["F-2", "—"],
        ["F-1", "—"],
      ],
    );
    await openSection(driver, "Resumen");
    const recent = await recentRows(driver);
    assert.equal(recent.length, 2);
    for (const row of recent) assert.match(row, /^F-\d · Factura— · /);
  },
  { timeout: 90000 },
);

appTest(
  "leaving the editor through the sidebar drops it, Documents opens on the list, and a long list scrolls to its end",
  async ({ driver }) => {
    await waitForShell(driver);
    await openNewInvoice(driver);
    await typeInto(numberField(driver), "F-99");
    await openSection(driver, "Documentos");
    // The current section: nothing changes.
    assert.equal(await numberField(driver).getAttribute("value"), "F-99");

    await openSection(driver, "Resumen");
    await openSection(driver, "Documentos");
    await driver.wait(
      until.elementLocated(
        byText("p", "Aún no hay documentos. Crea un presupuesto o una factura."),
      ),
      10000,
    );
    assert.equal((await driver.findElements(byText("h1", "Nuevo documento"))).length, 0);
    const [{ count }] = await sql(driver, "SELECT COUNT(*) AS count FROM documents");
    assert.equal(count, 0);

    // A long list: scrolling reaches its last document, with only the rows near the window drawn.
    const many = 5000;
    await execute(
      driver,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
       INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate, total)
       SELECT 'invoice', 'L-' || i, 'draft', date('2020-01-01', '+' || (i / 3) || ' days'), '€', 'IVA', 21, i
       FROM n`,
      [many],
    );
    const last = await sql(driver, "SELECT number FROM documents ORDER BY issue_date, id LIMIT 3");
    await openSection(driver, "Resumen");
    await openSection(driver, "Documentos");
    await driver.wait(until.elementLocated(By.css("table tbody tr")), 10000);
    const end = await driver.executeAsyncScript(
      `const [many, done] = arguments;
      const rows = () => document.querySelectorAll("main tr[aria-rowindex]");
      let most = 0;
      const step = () => {
        window.scrollTo(0, document.documentElement.scrollHeight);
        most = Math.max(most, rows().length);
        const lastRow = [...rows()].at(-1);
        if (lastRow.getAttribute("aria-rowindex") === String(many + 1)) {
          const drawn = [...rows()].slice(-3).map((row) => row.firstElementChild.textContent);
          done({ drawn, most, rowcount: document.querySelector("main table").getAttribute("aria-rowcount") });
        } else setTimeout(step, 30);
      };
      step();`,
      many,
    );
    assert.equal(end.rowcount, String(many + 1));
    assert.deepEqual(end.drawn, last.map((row) => row.number).reverse());
    assert.ok(end.most < 150, `${end.most} rows drawn at once`);
  },
  { timeout: 60000 },
);
