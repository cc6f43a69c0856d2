import { describe, expect, it } from "vitest";
import { defaultSettings } from "../../domain/companySettings";
import { blankItem, computeTotals, newDocument } from "../model";
import type { Document } from "../../domain/document";
import { dueFromTerms } from "../../domain/dueDays";
import { applyEdit, withTermsDueDate, type DocumentEdit, type EditContext } from "./documentEdits";

const context: EditContext = {
  settings: { ...defaultSettings(), next_invoice_no: 5, next_quote_no: 12 },
  clients: [
    { id: 3, name: "Ana", tax_id: "X1", email: null },
    { id: 4, name: "Luis", tax_id: null, email: "l@x.es" },
  ],
};

function run(doc: Document, ...edits: DocumentEdit[]): Document {
  return edits.reduce((current, edit) => applyEdit(current, edit, context), doc);
}

const fresh = () => computeTotals(newDocument("invoice", context.settings));

describe("type and number", () => {
  it("gives an unsaved document the suggestion of the chosen type, discarding a typed number", () => {
    const doc = fresh();
    expect(doc.number).toBe("F-5");
    const quote = run(doc, { kind: "type", value: "quote" });
    expect(quote).toMatchObject({ type: "quote", number: "P-12" });
    const back = run(quote, { kind: "number", value: "A-99" }, { kind: "type", value: "invoice" });
    expect(back).toMatchObject({ type: "invoice", number: "F-5" });
    expect(
      run(doc, { kind: "number", value: "X" }, { kind: "type", value: "invoice" }).number,
    ).toBe("F-5");
  });

  it("keeps the number of a stored document", () => {
    const stored = { ...fresh(), id: 9, number: "F-5" };
    expect(run(stored, { kind: "type", value: "quote" })).toMatchObject({
      type: "quote",
      number: "F-5",
    });
  });
});

describe("lines", () => {
  const threeLines = (): Document =>
    computeTotals({
      ...fresh(),
      items: [
        { ...blankItem(0), qty: 1, unit_price: 10 },
        { ...blankItem(1), qty: 2, unit_price: 20 },
        { ...blankItem(2), qty: 3, unit_price: 30 },
      ],
    });

  it("deletes a line and renumbers the rest, recomputing the totals", () => {
    const doc = threeLines();
    const [first, middle, last] = doc.items;
    const after = run(doc, { kind: "removeLine", key: middle._key });
    expect(after.items.map((item) => [item._key, item.position])).toEqual([
      [first._key, 0],
      [last._key, 1],
    ]);
    expect(after.subtotal).toBe(100);
  });

  it("never deletes the last line", () => {
    const doc = fresh();
    const after = run(doc, { kind: "removeLine", key: doc.items[0]._key });
    expect(after.items).toHaveLength(1);
  });

  it("appends a blank line at the next position and writes a line's values", () => {
    const doc = run(fresh(), { kind: "addLine" });
    expect(doc.items.map((item) => item.position)).toEqual([0, 1]);
    const priced = run(doc, {
      kind: "line",
      key: doc.items[1]._key,
      patch: { qty: 2, unit_price: 150 },
    });
    expect(priced.items[1].line_total).toBe(300);
    expect(priced.total).toBe(363);
  });

  it("computes the example invoice", () => {
    const doc = run(fresh(), { kind: "irpfRate", value: 15 }, { kind: "addLine" });
    const [a, b] = doc.items;
    const priced = run(
      doc,
      { kind: "line", key: a._key, patch: { qty: 2, unit_price: 150 } },
      { kind: "line", key: b._key, patch: { qty: 1.5, unit_price: 40.33 } },
    );
    expect(priced).toMatchObject({
      subtotal: 360.5,
      tax_amount: 75.71,
      irpf_amount: 54.08,
      total: 382.13,
    });
  });
});

describe("fields", () => {
  it("picks a client from the list and clears it", () => {
    const picked = run(fresh(), { kind: "client", clientId: 4 });
    expect(picked.client_id).toBe(4);
    expect(picked.client).toEqual({
      id: 4,
      name: "Luis",
      tax_id: null,
      email: "l@x.es",
      created_at: "",
      updated_at: "",
    });
    expect(run(picked, { kind: "client", clientId: null })).toMatchObject({
      client_id: null,
      client: null,
    });
    expect(run(picked, { kind: "client", clientId: 77 })).toMatchObject({
      client_id: 77,
      client: null,
    });
  });

  it("writes a cleared due date as null and a cleared issue date as empty text", () => {
    const doc = run(
      fresh(),
      { kind: "dueDate", value: "2025-04-01" },
      { kind: "issueDate", value: "" },
    );
    expect(doc).toMatchObject({ due_date: "2025-04-01", issue_date: "" });
    expect(run(doc, { kind: "dueDate", value: "" }).due_date).toBeNull();
  });
});

describe("the due date from the payment days", () => {
  const withDays = (dueDays: number | null) => ({ ...context, dueDays });
  const issued = (doc: Document, day: string, dueDays: number | null) =>
    applyEdit(doc, { kind: "issueDate", value: day }, withDays(dueDays));
  const opened = (dueDays: number | null) =>
    withTermsDueDate({ ...fresh(), issue_date: "2025-01-31" }, dueDays);

  it.each([
    // Payment days, the due date a new invoice opens with, and after its issue date moves on.
    [null, null, null],
    [30, "2025-03-02", "2025-03-17"],
    [1, "2025-02-01", "2025-02-16"],
  ])(
    "with %j days a new invoice falls due on %j, and on %j once issued on 15 February",
    (days, first, moved) => {
      const doc = opened(days);
      expect(doc.due_date).toBe(first);
      expect(issued(doc, "2025-02-15", days).due_date).toBe(moved);
    },
  );

  it("stops following the issue date once the user changes or clears the due date", () => {
    const typed = applyEdit(opened(30), { kind: "dueDate", value: "2025-05-01" }, withDays(30));
    expect(issued(typed, "2025-02-15", 30).due_date).toBe("2025-05-01");
    const cleared = applyEdit(opened(30), { kind: "dueDate", value: "" }, withDays(30));
    expect(issued(cleared, "2025-02-15", 30).due_date).toBeNull();
  });

  it("leaves stored, sent and quote documents as they are", () => {
    expect(withTermsDueDate({ ...fresh(), id: 4 }, 30).due_date).toBeNull();
    expect(withTermsDueDate(newDocument("quote", context.settings), 30).due_date).toBeNull();
    const sent = { ...opened(30), status: "sent" };
    expect(issued(sent, "2025-02-15", 30).due_date).toBe("2025-03-02");
  });

  it("gives a new document turned into an invoice its due date", () => {
    const quote = newDocument("quote", context.settings);
    const turned = applyEdit(quote, { kind: "type", value: "invoice" }, withDays(10));
    expect(turned.due_date).toBe(dueFromTerms(quote.issue_date, 10));
  });
});
