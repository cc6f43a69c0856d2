import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync } from "node:fs";
import path from "node:path";

import { By, Key, until } from "selenium-webdriver";

import { answerSaveDialog, appTest, byText, pressInMainWindow } from "../support/index.mjs";

/** Presses `keys` together (a modifier and a key) on whatever has the focus. */
async function press(driver, ...keys) {
  const actions = driver.actions();
  for (const key of keys) actions.keyDown(key);
  for (const key of [...keys].reverse()) actions.keyUp(key);
  await actions.perform();
}

async function type(driver, text) {
  await driver.actions().sendKeys(text).perform();
}

/** What has the focus: its tag, accessible name as the page gives it, and value. */
function focused(driver) {
  return driver.executeScript(`
    const el = document.activeElement;
    let label = "";
    if (el.labels?.[0]) {
      const copy = el.labels[0].cloneNode(true);
      copy.querySelectorAll("input, select, textarea").forEach((control) => control.remove());
      label = copy.textContent.trim();
    }
    const name = el.getAttribute("aria-label") ?? (label || el.textContent.trim());
    return { tag: el.tagName.toLowerCase(), name, value: el.value ?? null };`);
}

/**
 * Presses Tab (Shift+Tab when `backwards`) until the focused control is the one `wanted` describes
 * ({tag, name}), at most 80 times.
 */
async function tabTo(driver, wanted, { backwards = false } = {}) {
  for (let i = 0; i < 80; i += 1) {
    const now = await focused(driver);
    if (now.tag === wanted.tag && now.name === wanted.name) return;
    if (backwards) await press(driver, Key.SHIFT, Key.TAB);
    else await press(driver, Key.TAB);
  }
  throw new Error(`the keyboard never reached ${JSON.stringify(wanted)}`);
}

/** The text of the option the focused drop-down shows. */
function chosenOption(driver) {
  return driver.executeScript("return document.activeElement.selectedOptions[0].text");
}

const button = (name) => ({ tag: "button", name });
const field = (name) => ({ tag: "input", name });

async function notice(driver, text) {
  await driver.wait(
    until.elementLocated(
      By.xpath(`//*[@role='status'][contains(normalize-space(.), ${JSON.stringify(text)})]`),
    ),
    60000,
  );
}

appTest(
  "an invoice from an empty start to its PDF by keyboard alone",
  async ({ driver, dirs }) => {
    await driver.wait(until.elementLocated(byText("h1", "Resumen")), 20000);

    // The company.
    await tabTo(driver, button("Configuración"));
    await press(driver, Key.ENTER);
    await driver.wait(until.elementLocated(By.id("company_name")), 20000);
    await tabTo(driver, field("Nombre de la empresa"));
    await type(driver, "Estudio Norte SL");
    await tabTo(driver, button("Guardar configuración"));
    await press(driver, Key.ENTER);
    await notice(driver, "Configuración guardada");
    assert.deepEqual(await focused(driver), {
      tag: "button",
      name: "Guardar configuración",
      value: "",
    });

    // A client.
    await tabTo(driver, button("Clientes"), { backwards: true });
    await press(driver, Key.ENTER);
    await tabTo(driver, field("Nombre *"));
    await type(driver, "Cliente Teclado SL");
    await press(driver, Key.ENTER);
    await driver.wait(until.elementLocated(byText("button", "Cliente Teclado SL")), 20000);

    // The invoice: the editor opens on its first field.
    await tabTo(driver, button("Documentos"), { backwards: true });
    await press(driver, Key.ENTER);
    await tabTo(driver, button("Nueva factura"));
    await press(driver, Key.ENTER);
    await driver.wait(until.elementLocated(byText("h1", "Nuevo documento")), 30000);
    await driver.wait(async () => (await focused(driver)).name === "Número", 10000);
    const number = (await focused(driver)).value;

    // The client: typed and stepped through on the closed drop-down.
    await tabTo(driver, { tag: "select", name: "Seleccionar" });
    await type(driver, "Cliente");
    assert.equal(await chosenOption(driver), "Cliente Teclado SL");
    await press(driver, Key.ARROW_UP);
    assert.equal(await chosenOption(driver), "Seleccione un cliente");
    await press(driver, Key.ARROW_DOWN);
    assert.equal(await chosenOption(driver), "Cliente Teclado SL");

    await tabTo(driver, field("Concepto"));
    await type(driver, "Diseño de logotipo");
    await press(driver, Key.TAB);
    await type(driver, "2");
    await press(driver, Key.TAB);
    await type(driver, "150");
    await press(driver, Key.TAB);
    await tabTo(driver, button("Añadir línea"));
    await press(driver, Key.ENTER);
    assert.equal((await focused(driver)).name, "Concepto");
    await type(driver, "Revisión");
    await press(driver, Key.TAB);
    await type(driver, "1");
    await press(driver, Key.TAB);
    await type(driver, "60");
    await press(driver, Key.TAB);

    // Saved with Ctrl+S: back in the list, on the saved invoice's row.
    await press(driver, Key.CONTROL, "s");
    await notice(driver, "Documento guardado correctamente");
    await driver.wait(async () => (await focused(driver)).name === "Editar", 10000);
    // The driver reads no text from the clipped client cell (overflow hidden), so the cell is found
    // by its text.
    const row = `//tr[td[normalize-space(.)=${JSON.stringify(number)}]]`;
    const client = await driver.findElement(
      By.xpath(`${row}/td[normalize-space(.)='Cliente Teclado SL']`),
    );
    assert.ok(await client.isDisplayed());

    // Preview and export.
    await press(driver, Key.ENTER);
    await driver.wait(until.elementLocated(byText("h1", "Editar documento")), 30000);
    await tabTo(driver, button("Exportar PDF"), { backwards: true });
    await press(driver, Key.ENTER);
    await driver.wait(until.elementLocated(byText("button", "Descargar archivo")), 30000);
    await tabTo(driver, button("Descargar archivo"));
    mkdirSync(path.join(dirs.home, "exports"));
    const file = path.join(dirs.home, "exports", "por-teclado.pdf");
    await press(driver, Key.ENTER);
    await answerSaveDialog(file);
    await notice(driver, "PDF guardado");
    assert.ok(existsSync(file));
    assert.equal(readFileSync(file).subarray(0, 5).toString("latin1"), "%PDF-");

    // Escape closes the preview and gives the keyboard back to the button that opened it.
    await press(driver, Key.ESCAPE);
    await driver.wait(async () => (await focused(driver)).name === "Exportar PDF", 10000);

    // Alt+Down opens the client list (a GTK window: the page loses the focus meanwhile) with the
    // choice unchanged; a client taken from it is chosen. Last, as the X keyboard's keys, which reach
    // that list, leave the driver's Enter no longer pressing buttons.
    await tabTo(driver, { tag: "select", name: "Seleccionar" });
    await press(driver, Key.HOME);
    await pressInMainWindow("alt+Down");
    await driver.wait(() => driver.executeScript("return !document.hasFocus()"), 10000);
    assert.equal(await chosenOption(driver), "Seleccione un cliente");
    await pressInMainWindow("Down", "Return");
    await driver.wait(async () => (await chosenOption(driver)) === "Cliente Teclado SL", 10000);
    assert.equal((await focused(driver)).name, "Seleccionar");
  },
  { timeout: 240000 },
);
