import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { defaultSettings } from "../domain/companySettings";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { getDocumentLife, markPaid } from "./documentLife";
import { computeTotals, newDocument } from "./model";
import { receivables } from "./receivables";
import { deleteDocument, getDocument, numberInUse } from "./repository";
import { saveDocument } from "./saveDocument";
import type { Document } from "../domain/document";

let sql: SqliteService;

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost(sql.handlers);
});
afterEach(() => removeFakeHost());

function doc(type: "invoice" | "quote", number: string, patch: Partial<Document> = {}): Document {
  return computeTotals({ ...newDocument(type, defaultSettings()), number, ...patch });
}

function stored(id: number) {
  return sql.db
    .prepare("SELECT status, paid_date, source_document_id FROM documents WHERE id = ?")
    .get(id);
}

describe("a document's payment and origin", () => {
  it("marks a document paid on a day in one write group, and reports one deleted meanwhile", async () => {
    const invoice = await saveDocument(doc("invoice", "F-1", { status: "sent" }));
    const before = sql.statements.length;
    await expect(markPaid(invoice.id!, "2025-06-15")).resolves.toBe(true);
    // What it owed came in as one payment on that day; the mark itself changes nothing more.
    expect(sql.statements.length - before).toBe(2);
    expect(stored(invoice.id!)).toEqual({
      status: "paid",
      paid_date: "2025-06-15",
      source_document_id: null,
    });

    await deleteDocument(invoice.id!);
    const count = sql.db.prepare("SELECT COUNT(*) AS n FROM documents").get();
    await expect(markPaid(invoice.id!, "2025-06-16")).resolves.toBe(false);
    expect(sql.db.prepare("SELECT COUNT(*) AS n FROM documents").get()).toEqual(count);
  });

  it("keeps the paid day while paid, clears it with any other status, keeps it when not given", async () => {
    const saved = await saveDocument(
      doc("invoice", "F-1", { status: "paid", paid_date: "2025-02-03" }),
    );
    expect(stored(saved.id!)).toMatchObject({ status: "paid", paid_date: "2025-02-03" });
    // A document read by getDocument carries no paid day: saving it keeps the stored one.
    const reloaded = await getDocument(saved.id!);
    expect(reloaded).not.toHaveProperty("paid_date");
    await saveDocument({ ...reloaded!, notes: "x" });
    expect(stored(saved.id!)).toMatchObject({ paid_date: "2025-02-03" });
    await saveDocument({ ...reloaded!, status: "sent", paid_date: "2025-02-03" });
    expect(stored(saved.id!)).toMatchObject({ status: "sent", paid_date: null });
  });

  it("links an invoice to its quote when first stored, unless the quote is gone", async () => {
    const quote = await saveDocument(doc("quote", "P-3"));
    const invoice = await saveDocument(doc("invoice", "F-1", { source_document_id: quote.id }));
    await expect(getDocumentLife(invoice.id!)).resolves.toEqual({
      paid_date: null,
      source_document_id: quote.id,
      source_number: "P-3",
    });
    // Later saves never move the link.
    await saveDocument({ ...(await getDocument(invoice.id!))!, source_document_id: 999 });
    expect(stored(invoice.id!)).toMatchObject({ source_document_id: quote.id });

    await deleteDocument(quote.id!);
    await expect(getDocumentLife(invoice.id!)).resolves.toMatchObject({
      source_document_id: null,
      source_number: null,
    });
    const orphan = await saveDocument(doc("invoice", "F-2", { source_document_id: quote.id }));
    expect(stored(orphan.id!)).toMatchObject({ source_document_id: null });
    await expect(getDocumentLife(12345)).resolves.toBeNull();
  });

  it("tells whether a number is taken within its type", async () => {
    await saveDocument(doc("invoice", "F-12"));
    await expect(numberInUse("invoice", "F-12")).resolves.toBe(true);
    await expect(numberInUse("quote", "F-12")).resolves.toBe(false);
    await expect(numberInUse("invoice", "f-12")).resolves.toBe(false);
  });
});

describe("receivables", () => {
  it("sums sent, overdue and this year's paid invoices per currency symbol", async () => {
    const add = sql.db.prepare(
      `INSERT INTO documents (type, number, status, issue_date, due_date, paid_date, currency_symbol, tax_name, tax_rate, total)
       VALUES (?, ?, ?, '2025-01-01', ?, ?, ?, 'IVA', 21, ?)`,
    );
    add.run("invoice", "F-1", "sent", "2025-06-14", null, "€", 100.1);
    add.run("invoice", "F-2", "sent", "2025-06-15", null, "€", 200.2);
    add.run("invoice", "F-3", "sent", "", null, "$", 50);
    add.run("invoice", "F-4", "sent", "2025-01-01", null, "$", 25.25);
    add.run("invoice", "F-5", "paid", null, "2025-03-01", "€", 10);
    add.run("invoice", "F-6", "paid", null, "2024-12-31", "€", 1000);
    add.run("invoice", "F-7", "paid", null, "2025-12-31", "$", 7);
    add.run("invoice", "F-8", "draft", "2020-01-01", null, "€", 999);
    add.run("quote", "P-1", "sent", "2020-01-01", null, "€", 999);
    add.run("invoice", "F-9", "paid", null, null, "€", 999);

    await expect(receivables("2025-06-15")).resolves.toEqual({
      pending: [
        { currency_symbol: "$", amount: 75.25 },
        { currency_symbol: "€", amount: 300.3 },
      ],
      overdueCount: 2,
      overdue: [
        { currency_symbol: "$", amount: 25.25 },
        { currency_symbol: "€", amount: 100.1 },
      ],
      paidThisYear: [
        { currency_symbol: "$", amount: 7 },
        { currency_symbol: "€", amount: 10 },
      ],
    });
  });

  it("is empty without invoices", async () => {
    await expect(receivables("2025-06-15")).resolves.toEqual({
      pending: [],
      overdueCount: 0,
      overdue: [],
      paidThisYear: [],
    });
  });
});
