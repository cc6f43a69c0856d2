import assert from "node:assert/strict";

import { appTest, invokeInPage } from "../support/index.mjs";

const DB = "sqlite:app_data.db";

// Times round trips in the page itself, so the driver's own latency is not counted.
function timeRoundTrips(driver, count) {
  return driver.executeAsyncScript(
    `const [db, count, done] = arguments;
     const invoke = window.__TALLIO_IPC__.invoke;
     (async () => {
       const took = { refused: [], select: [] };
       for (let i = 0; i < count; i++) {
         let started = performance.now();
         await invoke("plugin:fs|read", {}).catch(() => null);
         took.refused.push(performance.now() - started);
         started = performance.now();
         await invoke("plugin:sql|select", { db, query: "SELECT 1 AS one" });
         took.select.push(performance.now() - started);
       }
       return took;
     })().then(done, (error) => done({ error: String(error) }));`,
    DB,
    count,
  );
}

function settled(driver) {
  return driver.executeScript("return window.__hostWrite ?? null");
}

appTest(
  "a host write that meets the page's open write group waits for its commit while the window keeps answering",
  async ({ driver }) => {
    const loaded = await invokeInPage(driver, "plugin:sql|load", { db: DB });
    assert.equal(loaded.ok, true, JSON.stringify(loaded));
    for (const query of [
      "BEGIN IMMEDIATE",
      "INSERT INTO clients (name) VALUES ('Grupo abierto')",
    ]) {
      const ran = await invokeInPage(driver, "plugin:sql|execute", {
        db: DB,
        query,
        values: [],
      });
      assert.equal(ran.ok, true, `${query}: ${JSON.stringify(ran)}`);
    }

    await driver.executeScript(
      `window.__hostWrite = null;
       window.__TALLIO_IPC__
         .invoke("save_company_settings", { settings: { company_name: "Guardado tras el grupo" } })
         .then((value) => (window.__hostWrite = { ok: true, value }),
               (error) => (window.__hostWrite = { ok: false, error: String(error) }));`,
    );
    await driver.sleep(300);

    // The first calls also wait behind the page's own start-up reads on the same database worker.
    await timeRoundTrips(driver, 2);
    const took = await timeRoundTrips(driver, 5);
    assert.equal(took.error, undefined, took.error);
    for (const [kind, times] of Object.entries(took)) {
      assert.ok(
        Math.max(...times) < 100,
        `${kind} round trips took ${times.join(", ")} ms`,
      );
    }
    assert.equal(
      await settled(driver),
      null,
      "the host write must wait for the page's group",
    );

    // Longer than the page's own lock wait of 5 s: the host write still waits.
    await driver.sleep(5500);
    assert.equal(
      await settled(driver),
      null,
      "the host write must still be waiting",
    );
    const committed = await invokeInPage(driver, "plugin:sql|execute", {
      db: DB,
      query: "COMMIT",
      values: [],
    });
    assert.equal(committed.ok, true, JSON.stringify(committed));

    await driver.wait(async () => (await settled(driver)) !== null, 10000);
    assert.deepEqual(await settled(driver), { ok: true, value: null });
    const stored = await invokeInPage(driver, "get_company_settings");
    assert.equal(stored.ok, true, JSON.stringify(stored));
    assert.equal(stored.value.company_name, "Guardado tras el grupo");
    const clients = await invokeInPage(driver, "plugin:sql|select", {
      db: DB,
      query: "SELECT name FROM clients WHERE name = 'Grupo abierto'",
    });
    assert.deepEqual(clients, { ok: true, value: [{ name: "Grupo abierto" }] });
  },
);
