// Stored documents and the editor's preview, for tests and benchmarks that export a document.
import { By, until } from "selenium-webdriver";

import { invokeInPage } from "./page.mjs";

const round2 = (x) => Math.round((x + Number.EPSILON) * 100) / 100;

export const byText = (tag, text) =>
  By.xpath(`//${tag}[normalize-space(.)=${JSON.stringify(text)}]`);

/**
 * Clicks an element as a person does: once it is on screen and drawn. The editor's lines skip
 * layout while out of view and are laid out at the next frame after they come into view, so
 * before that frame a click finds nothing under the pointer.
 */
export async function clickDrawn(element) {
  await element
    .getDriver()
    .executeAsyncScript(
      "const [target, done] = arguments; target.scrollIntoView({ block: 'center' });" +
        "requestAnimationFrame(() => requestAnimationFrame(() => done()));",
      element,
    );
  await element.click();
}

/** Clicks the element once it is there and enabled, and returns it. */
export async function click(driver, locator, timeoutMs = 20_000) {
  const element = await driver.wait(until.elementLocated(locator), timeoutMs);
  await driver.wait(until.elementIsEnabled(element), 60_000);
  await clickDrawn(element);
  return element;
}

async function sql(driver, db, query, values) {
  const reply = await invokeInPage(driver, "plugin:sql|execute", { db, query, values });
  if (!reply.ok) throw new Error(`${query}: ${JSON.stringify(reply.error)}`);
  return reply.value;
}

/** Stores a draft invoice numbered `number` with `lines` service lines, totals included. */
export async function storeInvoice(driver, { number, lines }) {
  const loaded = await invokeInPage(driver, "plugin:sql|load", { db: "sqlite:app_data.db" });
  if (!loaded.ok) throw new Error(`sql load: ${JSON.stringify(loaded.error)}`);
  const db = loaded.value;
  const items = Array.from({ length: lines }, (_, i) => {
    const qty = 1 + (i % 7) * 0.5;
    const unitPrice = 120 + i * 13.5;
    return [
      i,
      `Servicio de consultoría técnica, partida ${i + 1}`,
      qty,
      unitPrice,
      round2(qty * unitPrice),
    ];
  });
  const subtotal = round2(items.reduce((sum, item) => sum + item[4], 0));
  const tax = round2(subtotal * 0.21);
  const irpf = round2(subtotal * 0.15);
  const [, id] = await sql(
    driver,
    db,
    `INSERT INTO documents (type, number, status, client_id, issue_date, due_date, currency_symbol,
       tax_name, tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)`,
    [
      "invoice",
      number,
      "draft",
      null,
      "2025-03-05",
      "2025-04-04",
      "€",
      "IVA",
      21,
      15,
      "Pago por transferencia a 30 días.",
      subtotal,
      tax,
      irpf,
      round2(subtotal + tax - irpf),
    ],
  );
  for (const item of items) {
    await sql(
      driver,
      db,
      `INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total)
       VALUES ($1, $2, $3, $4, $5, $6)`,
      [id, ...item],
    );
  }
  return id;
}

/** What to click, in order, to open the stored document numbered `number` and its preview. */
export const previewSteps = (number) => [
  By.xpath("//nav[@aria-label='Main']//button[normalize-space(.)='Documentos']"),
  By.xpath(`//tr[td[normalize-space(.)=${JSON.stringify(number)}]]//button[@aria-label='Editar']`),
  byText("button", "Exportar PDF"),
];

/** Opens the stored document numbered `number` in the editor, and its preview ("Exportar PDF"). */
export async function openPreview(driver, number) {
  for (const step of previewSteps(number)) await click(driver, step);
  await driver.wait(until.elementLocated(byText("button", "Descargar archivo")), 30_000);
}
