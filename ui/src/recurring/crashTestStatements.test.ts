/**
 * The native crash test (tests/crash) makes recurring invoices' drafts with the page's statements from
 * tests/crash/recurring_writes.json while it is killed at random moments. This keeps that file equal to
 * what the page sends: when a statement here changes, run
 * `UPDATE_PAGE_WRITES=1 npx vitest run src/recurring/crashTestStatements.test.ts` and commit the file.
 */
import { readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, beforeEach, expect, it } from "vitest";
import { installFakeHost, removeFakeHost, type FakeHost } from "../testing/fakeHost";
import { createSqliteService } from "../testing/sqliteService";
import { generateDue } from "./generate";
import { createSeries } from "./series";

const file = resolve(import.meta.dirname, "../../../tests/crash/recurring_writes.json");

let host: FakeHost;
let template: number;

beforeEach(() => {
  const sql = createSqliteService();
  host = installFakeHost(sql.handlers);
  template = Number(
    sql.db
      .prepare(
        `INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate)
         VALUES ('invoice', 'F-1', 'sent', '2025-01-31', '€', 'IVA', 21)`,
      )
      .run().lastInsertRowid,
  );
  sql.db
    .prepare("INSERT INTO document_items (document_id, position, concept) VALUES (?, 0, 'a')")
    .run(template);
});
afterEach(() => removeFakeHost());

it("the crash test's statements are the page's writes of a recurring invoice's draft", async () => {
  const series = await createSeries(template, {
    frequency: "month",
    starts_on: "2025-01-31",
    ends_on: null,
    max_count: null,
  });
  host.calls.length = 0;
  await generateDue("2025-01-31");
  const batches = host.calls.filter((call) => call.cmd === "plugin:sql|batch");
  expect(batches).toHaveLength(1);
  const statements = batches[0]?.args.statements as { query: string; values: unknown[] }[];
  const actual = {
    freeInvoiceNumber: statements[0].query,
    insertDraft: statements[1].query,
    copyLines: statements[2].query,
    advanceCounter: statements[3].query,
    insertOccurrence: statements[4].query,
    draftId: statements[2].values[0],
  };
  expect(statements.map((statement) => statement.values)).toEqual([
    [],
    [template, "2025-01-31"],
    [actual.draftId, template],
    [],
    [series, 0, "2025-01-31", actual.draftId],
  ]);
  expect(actual.draftId).toEqual({ lastInsertIdOf: 1 });

  if (process.env.UPDATE_PAGE_WRITES) writeFileSync(file, JSON.stringify(actual, null, 2) + "\n");
  expect(JSON.parse(readFileSync(file, "utf8"))).toEqual(actual);
});
