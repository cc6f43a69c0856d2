import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import {
  clientChoices,
  ClientNotFoundError,
  countClients,
  deleteClient,
  getClient,
  listClients,
  saveClient,
  searchClients,
  updateClient,
} from "./repository";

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

describe("clientChoices", () => {
  const reads = () => sql.selects.filter(({ query }) => query.includes("FROM clients")).length;

  it("reads the list once and gives the same list until a client is written", async () => {
    await saveClient({ name: "Bea" });
    await saveClient({ name: "Ana" });
    sql.selects.length = 0;
    const first = await clientChoices();
    expect(first.map((client) => client.name)).toEqual(["Ana", "Bea"]);
    expect(await clientChoices()).toBe(first);
    expect(reads()).toBe(1);
    // Rows written behind the page's back are not seen: only the page writes clients.
    sql.db.prepare("INSERT INTO clients (name) VALUES ('Zoe')").run();
    expect(await clientChoices()).toHaveLength(2);
  });

  it("reads again after every kind of client write, and shows its outcome", async () => {
    const { id } = await saveClient({ name: "Ana" });
    const names = async () => (await clientChoices()).map((client) => client.name);
    const cases: [string, () => Promise<unknown>, string[]][] = [
      ["add", () => saveClient({ name: "Bea" }), ["Ana", "Bea"]],
      ["change", () => updateClient(id, { ...blankEdit, name: "Carla" }), ["Bea", "Carla"]],
      ["delete", () => deleteClient(id), ["Bea"]],
    ];
    await names();
    for (const [kind, write, expected] of cases) {
      await write();
      expect(await names(), kind).toEqual(expected);
    }
  });

  it("reads again after a write that failed", async () => {
    const { id } = await saveClient({ name: "Ana" });
    await clientChoices();
    sql.db.exec(
      `CREATE TRIGGER keep_clients BEFORE DELETE ON clients BEGIN SELECT RAISE(ABORT, 'database is locked'); END`,
    );
    sql.db.prepare("UPDATE clients SET name = 'Ana María' WHERE id = ?").run(id);
    await expect(deleteClient(id)).rejects.toBe("database is locked");
    expect((await clientChoices()).map((client) => client.name)).toEqual(["Ana María"]);
  });

  it("keeps no failed read: the next call asks again", async () => {
    await saveClient({ name: "Ana" });
    let failing = true;
    installFakeHost({
      ...sql.handlers,
      "plugin:sql|select": (args) => {
        if (failing) throw new Error("disk I/O error");
        return sql.handlers["plugin:sql|select"](args);
      },
    });
    await expect(clientChoices()).rejects.toBe("disk I/O error");
    failing = false;
    await expect(clientChoices()).resolves.toHaveLength(1);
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

const blankEdit = { name: "", tax_id: null, email: null, phone: null, address: null, notes: null };

describe("updateClient", () => {
  const edit = {
    name: "  Ana Pérez  ",
    tax_id: " 12345678Z ",
    email: "   ",
    phone: " +34 600 000 000 ",
    address: "  Calle Mayor 1\n28001 Madrid\n ",
    notes: "\n\t ",
  };

  it("stores every text trimmed, blanks as null, keeps inner line breaks and sets updated_at", async () => {
    const { id } = await saveClient({ name: "Ana" });
    sql.db.prepare("UPDATE clients SET updated_at = '2000-01-01 00:00:00' WHERE id = ?").run(id);
    const stored = await updateClient(id, edit);
    const row = sql.db
      .prepare(
        "SELECT name, tax_id, email, phone, address, notes, updated_at, created_at FROM clients",
      )
      .get() as Record<string, string | null>;
    expect(row).toMatchObject({
      name: "Ana Pérez",
      tax_id: "12345678Z",
      email: null,
      phone: "+34 600 000 000",
      address: "Calle Mayor 1\n28001 Madrid",
      notes: null,
    });
    expect(row.updated_at).not.toBe("2000-01-01 00:00:00");
    expect(row.updated_at! >= row.created_at!).toBe(true);
    expect(stored).toEqual({ id, ...row });
  });

  it("keeps any Unicode and very long texts whole", async () => {
    const { id } = await saveClient({ name: "Ana" });
    const long = "Ñandú 東京 🚀 ".repeat(2000).trim();
    await updateClient(id, { ...edit, name: long, notes: long });
    expect(await getClient(id)).toMatchObject({ name: long, notes: long });
  });

  it("refuses a blank name without writing anything", async () => {
    const { id } = await saveClient({ name: "Ana" });
    const sent = sql.statements.length;
    await expect(updateClient(id, { ...edit, name: " \n " })).rejects.toThrow(
      "El nombre es obligatorio",
    );
    expect(sql.statements.slice(sent)).toEqual([]);
    expect(await getClient(id)).toMatchObject({ name: "Ana", phone: null });
  });

  it("fails as not found, writing nothing, when the client was deleted meanwhile", async () => {
    const { id } = await saveClient({ name: "Ana" });
    const { id: other } = await saveClient({ name: "Bea" });
    await deleteClient(id);
    const failure = await updateClient(id, edit).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ClientNotFoundError);
    expect(sql.db.prepare("SELECT id, name, phone FROM clients").all()).toEqual([
      { id: other, name: "Bea", phone: null },
    ]);
  });
});

describe("searchClients", () => {
  beforeEach(async () => {
    const rows: [string, string | null, string | null][] = [
      ["José Núñez", "12345678Z", "jose@example.com"],
      ["JOSE NUNEZ SL", null, null],
      ["Álvaro", "B12345674", "alvaro@correo.es"],
      ["100% Diseño_Web", null, "hola@disenio.es"],
      ["Beatriz", null, "bea@núñez.es"],
    ];
    for (const [name, tax_id, email] of rows) await saveClient({ name, tax_id, email });
  });

  const names = async (text: string) => (await searchClients(text)).map((client) => client.name);

  it.each([
    ["nunez", ["Beatriz", "JOSE NUNEZ SL", "José Núñez"]],
    ["NÚÑEZ", ["Beatriz", "JOSE NUNEZ SL", "José Núñez"]],
    ["  alvaro ", ["Álvaro"]],
    ["b1234", ["Álvaro"]],
    ["CORREO.ES", ["Álvaro"]],
    ["%", ["100% Diseño_Web"]],
    ["o_w", ["100% Diseño_Web"]],
    ["_", ["100% Diseño_Web"]],
    ["z_", []],
    ["' OR 1=1 --", []],
  ])("%s → %j", async (text, expected) => {
    expect(await names(text)).toEqual(expected);
  });

  it("lists every client, with the list's own statement, for a blank text", async () => {
    const sent = sql.statements.length;
    expect(await names("   ")).toHaveLength(5);
    expect(sql.statements.slice(sent)).toEqual([
      "SELECT id, name, tax_id, email FROM clients ORDER BY name COLLATE NOCASE ASC",
    ]);
  });

  it("sends the text as a bound value, never inside the statement", async () => {
    await names("Robert'); DROP TABLE clients;--");
    expect(sql.statements.at(-1)).not.toContain("Robert");
    expect(await names("")).toHaveLength(5);
  });
});

describe("the client list in pages", () => {
  beforeEach(async () => {
    // Equal names in different case, so a page may end inside a run of names that compare equal.
    for (const name of ["beta", "Alpha", "alpha", "ALPHA", "Gamma", "delta", "Épsilon"])
      await saveClient({ name, tax_id: null, email: name === "Gamma" ? "g@alpha.es" : null });
  });

  /** Every page of at most `limit` clients, each read after the last client of the one before. */
  async function pages(text: string, limit: number) {
    const read: string[][] = [];
    let after;
    for (;;) {
      const page = await searchClients(text, { after, limit });
      if (page.length === 0) return read;
      read.push(page.map((client) => client.name));
      const last = page[page.length - 1];
      after = { id: last.id, name: last.name };
    }
  }

  it.each([
    ["", 2, [["Alpha", "alpha"], ["ALPHA", "beta"], ["delta", "Gamma"], ["Épsilon"]]],
    ["", 3, [["Alpha", "alpha", "ALPHA"], ["beta", "delta", "Gamma"], ["Épsilon"]]],
    [
      "alpha",
      2,
      [
        ["Alpha", "alpha"],
        ["ALPHA", "Gamma"],
      ],
    ],
  ])("%j by %i: every client once, in list order", async (text, limit, expected) => {
    expect(await pages(text, limit)).toEqual(expected);
    await expect(countClients(text)).resolves.toBe(expected.flat().length);
  });

  it("starts a page at its cursor in the name index", async () => {
    const [first] = await searchClients("", { limit: 1 });
    await searchClients("", { after: { id: first.id, name: first.name }, limit: 2 });
    const { query, values } = sql.selects.at(-1)!;
    const bound = Object.fromEntries(values.map((value, i) => [String(i + 1), value]));
    const plan = sql.db
      .prepare(`EXPLAIN QUERY PLAN ${query}`)
      .all(bound)
      .map((row) => (row as { detail: string }).detail);
    expect(plan).toEqual(["SEARCH clients USING INDEX idx_clients_name (name>?)"]);
  });
});
