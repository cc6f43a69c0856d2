import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { NO_FILTERS, type DocumentFilters } from "../domain/documentFilters";
import { countDocuments, countQuery, documentsQuery, findDocuments } from "./findDocuments";
import { listDocuments } from "./repository";

let sql: SqliteService;
const TODAY = "2025-06-15";

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost(sql.handlers);
});
afterEach(() => removeFakeHost());

type Row = [type: string, number: string, status: string, client: string | null, issued: string];

function seed(rows: Row[], extra: Record<string, Record<string, unknown>> = {}) {
  const clients = new Map<string, number>();
  const addClient = sql.db.prepare("INSERT INTO clients (name) VALUES (?)");
  const addDocument = sql.db.prepare(
    `INSERT INTO documents (type, number, status, client_id, issue_date, currency_symbol, tax_name, tax_rate, total)
     VALUES (?, ?, ?, ?, ?, '€', 'IVA', 21, 100)`,
  );
  for (const [type, number, status, client, issued] of rows) {
    if (client !== null && !clients.has(client))
      clients.set(client, Number(addClient.run(client).lastInsertRowid));
    addDocument.run(type, number, status, client === null ? null : clients.get(client), issued);
  }
  for (const [number, columns] of Object.entries(extra)) {
    for (const [column, value] of Object.entries(columns))
      sql.db.prepare(`UPDATE documents SET ${column} = ? WHERE number = ?`).run(value, number);
  }
}

const ROWS: Row[] = [
  ["invoice", "F-1", "paid", "José García", "2025-01-10"],
  ["invoice", "F-2", "sent", "GARCÍA HERMANOS", "2025-03-01"],
  ["invoice", "F-3", "sent", "Ana", "2025-05-20"],
  ["quote", "P-1", "draft", "Ana", "2025-02-01"],
  ["quote", "P-2", "archived", null, "2025-03-01"],
  ["invoice", "F_4", "cancelled", "100% Sano", "2025-04-01"],
  ["quote", "P-%", "", "Peña 😀", "2025-04-02"],
];

async function numbers(filters: Partial<DocumentFilters>) {
  return (await findDocuments({ ...NO_FILTERS, ...filters }, TODAY)).map((row) => row.number);
}

describe("findDocuments", () => {
  it("with every filter empty is the whole list, by the same statement, in its order", async () => {
    seed(ROWS);
    const all = await listDocuments();
    expect(documentsQuery(NO_FILTERS, TODAY)).toEqual({ query: sql.statements.at(-1), values: [] });
    await expect(findDocuments(NO_FILTERS, TODAY)).resolves.toEqual(all);
    // Blank search text narrows nothing.
    await expect(findDocuments({ ...NO_FILTERS, text: "  " }, TODAY)).resolves.toEqual(all);
  });

  it.each([
    ["garcia", ["F-2", "F-1"]],
    ["GARCÍA", ["F-2", "F-1"]],
    ["jose", ["F-1"]],
    ["f-", ["F-3", "F-2", "F-1"]],
    ["pena", ["P-%"]],
    ["%", ["P-%", "F_4"]],
    ["_", ["F_4"]],
    ["F_", ["F_4"]],
    ["P-%", ["P-%"]],
    ["😀", ["P-%"]],
    ["'; DROP TABLE documents; --", []],
    ['"', []],
    ["\\", []],
    ["x".repeat(5000), []],
  ])("search %j matches number or client name, case and accents aside", async (text, expected) => {
    seed(ROWS);
    expect(await numbers({ text })).toEqual(expected);
    expect(sql.db.prepare("SELECT COUNT(*) AS n FROM documents").get()).toEqual({ n: 7 });
  });

  it("finds documents by the number and client name they have now, however they were written", async () => {
    seed(ROWS);
    const client = (name: string) =>
      (sql.db.prepare("SELECT id FROM clients WHERE name = ?").get(name) as { id: number }).id;
    sql.db.prepare("UPDATE clients SET name = 'Núñez' WHERE id = ?").run(client("Ana"));
    sql.db.prepare("UPDATE documents SET number = 'F-ÉTÉ' WHERE number = 'F-1'").run();
    // A key written by hand is put right by the database.
    sql.db.prepare("UPDATE clients SET name_key = 'stale' WHERE name = 'Peña 😀'").run();
    sql.db
      .prepare(
        `INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, tax_name, tax_rate, number_key)
         VALUES ('quote', 'P-Ñ', NULL, '2025-06-01', '€', 'IVA', 21, 'wrong')`,
      )
      .run();

    expect(await numbers({ text: "ana" })).toEqual([]);
    expect(await numbers({ text: "NUNEZ" })).toEqual(["F-3", "P-1"]);
    expect(await numbers({ text: "f-ete" })).toEqual(["F-ÉTÉ"]);
    expect(await numbers({ text: "stale" })).toEqual([]);
    expect(await numbers({ text: "peña" })).toEqual(["P-%"]);
    expect(await numbers({ text: "p-n" })).toEqual(["P-Ñ"]);
    expect(await numbers({ text: "wrong" })).toEqual([]);
  });

  it.each<[Partial<DocumentFilters>, string[]]>([
    [{ type: "quote" }, ["P-%", "P-2", "P-1"]],
    [{ type: "invoice", status: "sent" }, ["F-3", "F-2"]],
    // Any stored status other than sent, paid or cancelled shows, and filters, as a draft.
    [{ status: "draft" }, ["P-%", "P-2", "P-1"]],
    [{ status: "cancelled" }, ["F_4"]],
    [{ status: "overdue" }, ["F-2"]],
    [{ from: "2025-03-01", to: "2025-04-01" }, ["F_4", "P-2", "F-2"]],
    [{ to: "2025-02-01" }, ["P-1", "F-1"]],
    [{ dates: "paid", from: "2025-06-01" }, ["F-1"]],
    [{ dates: "paid", to: "2025-05-31" }, []],
    [{ text: "ana", type: "invoice", from: "2025-05-01" }, ["F-3"]],
  ])("filters %j", async (filters, expected) => {
    seed(ROWS, {
      "F-1": { paid_date: "2025-06-02" },
      "F-2": { due_date: "2025-06-14" },
      "F-3": { due_date: "2025-06-15" },
    });
    expect(await numbers(filters)).toEqual(expected);
    await expect(countDocuments({ ...NO_FILTERS, ...filters }, TODAY)).resolves.toEqual({
      matching: expected.length,
      total: 7,
    });
  });

  it("reads the list in pages that continue after the last row shown", async () => {
    seed(ROWS);
    const all = await listDocuments();
    const pages: string[][] = [];
    let after;
    for (;;) {
      const page = await findDocuments(NO_FILTERS, TODAY, { after, limit: 3 });
      if (page.length === 0) break;
      pages.push(page.map((row) => row.number));
      const last = page.at(-1)!;
      after = { issue_date: last.issue_date, id: last.id };
    }
    expect(pages.map((page) => page.length)).toEqual([3, 3, 1]);
    expect(pages.flat()).toEqual(all.map((row) => row.number));
  });
});

/** The plan's lines as SQLite explains them. */
function plan(query: string, values: unknown[]): string[] {
  const bound = Object.fromEntries(values.map((value, index) => [String(index + 1), value]));
  const rows = sql.db
    .prepare(`EXPLAIN QUERY PLAN ${query}`)
    .all(...(values.length > 0 ? [bound] : [])) as {
    detail: string;
  }[];
  return rows.map((row) => row.detail);
}

describe("the list's statements use indexes", () => {
  beforeEach(() => {
    seed(ROWS);
    sql.db.exec("ANALYZE");
  });

  it.each<[string, Partial<DocumentFilters>, RegExp]>([
    ["every document", {}, /USING INDEX idx_documents_issue_date/],
    ["a search", { text: "garcia" }, /USING INDEX idx_documents_issue_date/],
    ["a status", { status: "sent" }, /USING INDEX idx_documents_status_date \(status=\?\)/],
    ["drafts", { status: "draft" }, /USING INDEX idx_documents_issue_date/],
    ["a type", { type: "quote" }, /USING INDEX idx_documents_type_date \(type=\?\)/],
    [
      "a date range",
      { from: "2025-01-01", to: "2025-03-31" },
      /idx_documents_issue_date \(issue_date>\? AND issue_date<\?\)/,
    ],
  ])("%s: no scan of the table and no sorting", (_, filters, expected) => {
    const { query, values } = documentsQuery({ ...NO_FILTERS, ...filters }, TODAY, { limit: 50 });
    const lines = plan(query, values);
    expect(lines.join("\n")).toMatch(expected);
    expect(lines.filter((line) => /^SCAN d$|^SCAN documents$/.test(line))).toEqual([]);
    expect(lines.filter((line) => line.includes("TEMP B-TREE"))).toEqual([]);
  });

  it("a page after a cursor starts at the cursor in the index", () => {
    const { query, values } = documentsQuery(NO_FILTERS, TODAY, {
      after: { issue_date: "2025-03-01", id: 5 },
      limit: 50,
    });
    const lines = plan(query, values);
    expect(lines.join("\n")).toMatch(/USING INDEX idx_documents_issue_date/);
    expect(lines.filter((line) => line.includes("TEMP B-TREE"))).toEqual([]);
  });

  it("the count of a search reads the search keys' indexes, not the documents", () => {
    const { query, values } = countQuery({ ...NO_FILTERS, text: "garcia" }, TODAY);
    const lines = plan(query, values);
    expect(lines).toContain("SCAN d USING COVERING INDEX idx_documents_number_key");
    expect(lines).toContain("SCAN clients USING COVERING INDEX idx_clients_name_key");
  });

  it("the count of a status reads that status alone", () => {
    const { query, values } = countQuery({ ...NO_FILTERS, status: "paid" }, TODAY);
    expect(plan(query, values).join("\n")).toMatch(/idx_documents_status_date \(status=\?\)/);
  });
});
