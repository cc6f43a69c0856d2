/**
 * The native crash test (tests/crash) replays the page's document writes from
 * tests/crash/page_writes.json while it is killed at random moments. This keeps that file equal to
 * what the page sends: when a statement here changes, run
 * `UPDATE_PAGE_WRITES=1 npx vitest run src/documents/crashTestStatements.test.ts` and commit the file.
 */
import { readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, beforeEach, expect, it } from "vitest";
import { defaultSettings } from "../domain/companySettings";
import { installFakeHost, removeFakeHost, type FakeHost } from "../testing/fakeHost";
import { createSqliteService } from "../testing/sqliteService";
import { blankItem, computeTotals, newDocument } from "./model";
import { deleteDocument } from "./repository";
import { saveDocument } from "./saveDocument";
import type { Document, DocumentType } from "../domain/document";

const file = resolve(import.meta.dirname, "../../../tests/crash/page_writes.json");

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost(createSqliteService().handlers);
});
afterEach(() => removeFakeHost());

function draft(type: DocumentType, number: string): Document {
  const items = [0].map((i) => ({
    ...blankItem(i),
    concept: `line ${i}`,
    qty: 1,
    unit_price: 1,
  }));
  return computeTotals({ ...newDocument(type, defaultSettings()), number, items });
}

/** The page's write requests since the last call, in order: each one's statements. */
function writes(): { query: string; values: unknown[] }[][] {
  const sent = host.calls
    .filter((call) => call.cmd === "plugin:sql|batch" || call.cmd === "plugin:sql|execute")
    .map((call) =>
      call.cmd === "plugin:sql|batch"
        ? (call.args.statements as { query: string; values: unknown[] }[])
        : [{ query: String(call.args.query), values: call.args.values as unknown[] }],
    );
  host.calls.length = 0;
  return sent;
}

const queries = (requests: { query: string }[][]) =>
  requests.map((statements) => statements.map((statement) => statement.query));

it("the crash test's statements are the page's document writes", async () => {
  const invoice = await saveDocument(draft("invoice", "F-1"));
  const newInvoice = writes();
  await saveDocument(draft("quote", "P-1"));
  const newQuote = writes();
  await saveDocument(computeTotals({ ...invoice, notes: "again" }));
  const resave = writes();
  await expect(saveDocument(draft("invoice", "F-1"))).rejects.toMatch(/UNIQUE/);
  const refused = writes();
  await deleteDocument(Number(invoice.id));
  const remove = writes();

  // A new document with one line, a stored one saved again with one line, a save refused (its
  // number is taken), and a deletion. Each save is one request: its writes, then the reads of the
  // document as stored. The crash test writes several lines with the one-line statement.
  const [saved] = newInvoice;
  const actual = {
    insertDocument: saved[0].query,
    advanceInvoiceCounter: saved[1].query,
    advanceQuoteCounter: newQuote[0][1].query,
    insertItem: saved[2].query,
    writeLife: saved[3].query,
    readDocument: saved[4].query,
    readLines: saved[5].query,
    readLife: saved[6].query,
    // How the statements after the insert name the new document.
    newDocumentId: saved[2].values[0],
    writeLifeStored: resave[0][3].query,
    updateDocument: resave[0][0].query,
    deleteItems: resave[0][1].query,
    deleteDocument: remove[0][0].query,
  };
  const reads = [actual.readDocument, actual.readLines, actual.readLife];
  const newDocument = (counter: string) => [
    [actual.insertDocument, counter, actual.insertItem, actual.writeLife, ...reads],
  ];
  expect(queries(newInvoice)).toEqual(newDocument(actual.advanceInvoiceCounter));
  expect(queries(newQuote)).toEqual(newDocument(actual.advanceQuoteCounter));
  expect(queries(resave)).toEqual([
    [
      actual.updateDocument,
      actual.deleteItems,
      actual.insertItem,
      actual.writeLifeStored,
      ...reads,
    ],
  ]);
  expect(queries(refused)).toEqual(newDocument(actual.advanceInvoiceCounter));
  expect(queries(remove)).toEqual([[actual.deleteDocument]]);
  expect(actual.newDocumentId).toEqual({ lastInsertIdOf: 0 });
  for (const statement of saved.slice(2))
    expect(statement.values[0], statement.query).toEqual(actual.newDocumentId);

  if (process.env.UPDATE_PAGE_WRITES) writeFileSync(file, JSON.stringify(actual, null, 2) + "\n");
  expect(JSON.parse(readFileSync(file, "utf8"))).toEqual(actual);
});
