import assert from "node:assert/strict";
import { By, until } from "selenium-webdriver";

import { appTest, invokeInPage, openSection } from "../support/index.mjs";

const WAIT_MS = 10000;

const field = (driver, label) =>
  driver.findElement(By.xpath(`//label[normalize-space()='${label}']/following-sibling::input`));

async function waitForListHead(driver, text) {
  await driver.wait(until.elementLocated(By.xpath(`//h2[normalize-space()='${text}']`)), WAIT_MS);
}

/** The name and the details line of every row, top to bottom. */
async function rows(driver) {
  return driver.executeScript(
    `return Array.from(document.querySelectorAll("main li")).map((row) =>
       Array.from(row.querySelectorAll("div > div")).map((cell) => cell.textContent));`,
  );
}

async function addClient(driver, { name, taxId = "", email = "" }) {
  await field(driver, "Nombre *").sendKeys(name);
  if (taxId) await field(driver, "NIF").sendKeys(taxId);
  if (email) await field(driver, "Email").sendKeys(email);
  await driver.findElement(By.xpath("//button[normalize-space()='Añadir']")).click();
}

async function storedClients(driver) {
  const reply = await invokeInPage(driver, "plugin:sql|select", {
    db: "sqlite:app_data.db",
    query: "SELECT name, tax_id, email FROM clients ORDER BY id",
    values: [],
  });
  assert.equal(reply.ok, true, JSON.stringify(reply));
  return reply.value;
}

async function deleteButtonOfRow(driver, index) {
  const buttons = await driver.findElements(By.css("main li button[title='Eliminar']"));
  return buttons[index];
}

appTest(
  "clients are added trimmed, listed by name ignoring case, and deleted after confirming",
  async ({ driver }) => {
    await openSection(driver, "Clientes");
    await waitForListHead(driver, "Lista (0)");

    await addClient(driver, { name: "  Acme  ", email: "hola@acme.es" });
    await waitForListHead(driver, "Lista (1)");
    assert.deepEqual(await rows(driver), [["Acme", "hola@acme.es"]]);
    assert.equal(await field(driver, "Nombre *").getAttribute("value"), "");
    assert.equal(await field(driver, "Email").getAttribute("value"), "");

    await addClient(driver, { name: "Acme", taxId: "B12345678" });
    await waitForListHead(driver, "Lista (2)");
    for (const name of ["beta", "Alpha", "alpha"]) {
      await addClient(driver, { name });
      await driver.wait(
        async () => (await field(driver, "Nombre *").getAttribute("value")) === "",
        WAIT_MS,
      );
    }
    await waitForListHead(driver, "Lista (5)");
    assert.deepEqual(await storedClients(driver), [
      { name: "Acme", tax_id: null, email: "hola@acme.es" },
      { name: "Acme", tax_id: "B12345678", email: null },
      { name: "beta", tax_id: null, email: null },
      { name: "Alpha", tax_id: null, email: null },
      { name: "alpha", tax_id: null, email: null },
    ]);
    const names = (await rows(driver)).map(([name]) => name);
    assert.deepEqual(names.slice(0, 2), ["Acme", "Acme"]);
    assert.deepEqual(names.slice(2, 4).sort(), ["Alpha", "alpha"]);
    assert.equal(names[4], "beta");
    assert.deepEqual((await rows(driver)).at(-1), ["beta", "Sin NIF / email"]);

    // Declined: the dialog goes away and nothing changes.
    await (await deleteButtonOfRow(driver, 4)).click();
    const dialog = await driver.wait(until.elementLocated(By.css("[role='dialog']")), WAIT_MS);
    assert.equal(await dialog.findElement(By.css("p")).getText(), "¿Eliminar este cliente?");
    await dialog.findElement(By.xpath(".//button[normalize-space()='Cancelar']")).click();
    await driver.wait(until.stalenessOf(dialog), WAIT_MS);
    assert.equal((await storedClients(driver)).length, 5);

    // Accepted: the row goes once the database has answered.
    await (await deleteButtonOfRow(driver, 4)).click();
    const again = await driver.wait(until.elementLocated(By.css("[role='dialog']")), WAIT_MS);
    await again.findElement(By.xpath(".//button[normalize-space()='Eliminar']")).click();
    await waitForListHead(driver, "Lista (4)");
    assert.deepEqual(
      (await storedClients(driver)).map((client) => client.name),
      ["Acme", "Acme", "Alpha", "alpha"],
    );
  },
);

appTest("the web view refuses an invalid e-mail before anything is stored", async ({ driver }) => {
  await openSection(driver, "Clientes");
  await waitForListHead(driver, "Lista (0)");
  await addClient(driver, { name: "Bea", email: "not an address" });
  const valid = await driver.executeScript(
    "return document.querySelector('main form').checkValidity()",
  );
  assert.equal(valid, false);
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(await storedClients(driver), []);
  assert.equal(await field(driver, "Nombre *").getAttribute("value"), "Bea");
});
