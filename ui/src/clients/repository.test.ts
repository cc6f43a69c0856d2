import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { countClients, deleteClient, listClients, saveClient } from "./repository";

let sql: SqliteService;

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost(sql.handlers);
});
afterEach(() => removeFakeHost());

describe("saveClient", () => {
  it("stores trimmed texts, with blank optional texts as null", async () => {
    const saved = await saveClient({
      name: "  Ana Pérez ",
      tax_id: "   ",
      email: " ana@example.com ",
    });
    expect(saved).toEqual({
      id: expect.any(Number),
      name: "Ana Pérez",
      tax_id: null,
      email: "ana@example.com",
    });
    expect(
      sql.db.prepare("SELECT name, tax_id, email, address, phone, notes FROM clients").get(),
    ).toEqual({
      name: "Ana Pérez",
      tax_id: null,
      email: "ana@example.com",
      address: null,
      phone: null,
      notes: null,
    });
  });

  it("refuses a blank name without touching the database", async () => {
    await expect(saveClient({ name: " \t " })).rejects.toThrow("El nombre es obligatorio");
    expect(sql.statements).toEqual([]);
  });

  it("accepts two clients of the same name", async () => {
    await saveClient({ name: "Ana" });
    await saveClient({ name: "Ana" });
    await expect(countClients()).resolves.toBe(2);
  });

  it("fails when the insert gives no id", async () => {
    installFakeHost({ ...sql.handlers, "plugin:sql|execute": () => [1, 0] });
    await expect(saveClient({ name: "Ana" })).rejects.toThrow("saveClient: missing lastInsertId");
  });
});

describe("listClients", () => {
  it("orders by name ignoring ASCII case", async () => {
    for (const name of ["beta", "Alpha", "alpha", "Ñu", "Zed"]) await saveClient({ name });
    const names = (await listClients()).map((client) => client.name);
    expect(names.slice(0, 2).sort()).toEqual(["Alpha", "alpha"]);
    expect(names.slice(2)).toEqual(["beta", "Zed", "Ñu"]);
    expect(Object.keys((await listClients())[0]).sort()).toEqual(["email", "id", "name", "tax_id"]);
  });
});

describe("deleteClient", () => {
  function insertDocument(number: string, clientId: number) {
    sql.db
      .prepare(
        `INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, tax_name, tax_rate)
        VALUES ('invoice', ?, ?, '2025-01-01', '€', 'IVA', 21)`,
      )
      .run(number, clientId);
  }

  it("detaches the client's documents and keeps them", async () => {
    const { id } = await saveClient({ name: "Ana" });
    const { id: other } = await saveClient({ name: "Bea" });
    insertDocument("F-1", id);
    insertDocument("F-2", id);
    insertDocument("F-3", other);
    await deleteClient(id);
    expect(await listClients()).toEqual([{ id: other, name: "Bea", tax_id: null, email: null }]);
    expect(sql.db.prepare("SELECT number, client_id FROM documents ORDER BY number").all()).toEqual(
      [
        { number: "F-1", client_id: null },
        { number: "F-2", client_id: null },
        { number: "F-3", client_id: other },
      ],
    );
  });

  it("leaves both tables as they were when the delete fails", async () => {
    const { id } = await saveClient({ name: "Ana" });
    insertDocument("F-1", id);
    sql.db.exec(
      `CREATE TRIGGER keep_clients BEFORE DELETE ON clients BEGIN SELECT RAISE(ABORT, 'database is locked'); END`,
    );
    await expect(deleteClient(id)).rejects.toBe("database is locked");
    expect(sql.db.prepare("SELECT client_id FROM documents").get()).toEqual({ client_id: id });
    await expect(countClients()).resolves.toBe(1);
  });
});
