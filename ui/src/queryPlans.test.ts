import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { countClients, listClients, saveClient } from "./clients/repository";
import { loadOverview } from "./dashboard/loadOverview";
import { blankItem, computeTotals, newDocument } from "./documents/model";
import { getDocument, listDocuments } from "./documents/repository";
import { saveDocument } from "./documents/saveDocument";
import { defaultSettings } from "./domain/companySettings";
import { installFakeHost, removeFakeHost } from "./testing/fakeHost";
import { createSqliteService, type SqliteService } from "./testing/sqliteService";

let sql: SqliteService;

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost({ ...sql.handlers, get_company_settings: () => null });
});
afterEach(() => removeFakeHost());

/** SQLite's plan for a statement the page sent, one line per step. */
function plan(query: string, values: unknown[]): string[] {
  const bound = Object.fromEntries(values.map((value, i) => [String(i + 1), value]));
  const statement = sql.db.prepare(`EXPLAIN QUERY PLAN ${query}`);
  const rows = (values.length ? statement.all(bound) : statement.all()) as { detail: string }[];
  return rows.map((row) => row.detail);
}

describe("the screens' queries", () => {
  it("read indexes in order: no table read whole, no temporary sort", async () => {
    const { id } = await saveClient({ name: "Ana", tax_id: "", email: "" });
    const doc = computeTotals({
      ...newDocument("invoice", defaultSettings()),
      number: "F-1",
      client_id: id,
      items: [blankItem(0), blankItem(1)],
    });
    const saved = await saveDocument(doc);
    sql.selects.length = 0;

    await loadOverview();
    await listDocuments();
    await listClients();
    await countClients();
    await getDocument(saved.id!);

    expect(sql.selects.length).toBeGreaterThanOrEqual(7);
    for (const { query, values } of sql.selects) {
      const steps = plan(query, values);
      const why = `${query}\n${steps.join("\n")}`;
      // "SCAN documents" alone reads the table row by row; "SCAN … USING … INDEX" walks an index in order.
      for (const step of steps) expect(step, why).not.toMatch(/^SCAN \w+$/);
      expect(steps.join("\n"), why).not.toContain("TEMP B-TREE");
    }
  });

  // What is owed reads each unpaid invoice's row (its issue date, for the payment days) and its
  // payments; it still finds those invoices through the receivables index, never by a scan. What came
  // in this year is summed from the index alone.
  it("sum the overview's receivables through the receivables index, never scanning documents", async () => {
    await loadOverview();
    const sums = sql.selects.filter(({ query }) => /SUM\(total\)|TOTAL\(owed\)/.test(query));
    expect(sums).toHaveLength(2);
    for (const { query, values } of sums) {
      const steps = plan(query, values);
      const [documents, ...rest] = steps;
      const owed = query.includes("TOTAL(owed)");
      expect(documents, query).toMatch(
        owed
          ? /^SEARCH d USING (COVERING )?INDEX idx_documents_receivables /
          : /^SEARCH d USING COVERING INDEX /,
      );
      // The issued invoices' check for a record reads the records' index alone; the payments are
      // found by their invoice, the payment days by their row's key.
      for (const step of rest)
        expect(step, query).toMatch(
          /^(CORRELATED SCALAR SUBQUERY \d+|SCALAR SUBQUERY \d+|SEARCH r USING COVERING INDEX |SEARCH p USING (COVERING )?INDEX |SEARCH payment_details USING INTEGER PRIMARY KEY )/,
        );
    }
  });
});
