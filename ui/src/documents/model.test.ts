import { afterEach, describe, expect, it, vi } from "vitest";
import { defaultSettings } from "../domain/companySettings";
import {
  blankItem,
  computeTotals,
  documentFromRows,
  itemToRow,
  newDocument,
  round2,
  type DocumentRow,
} from "./model";
import type { Document, DocumentItem } from "../domain/document";

function line(qty: number, unit_price: number, concept = ""): DocumentItem {
  return { ...blankItem(), qty, unit_price, concept };
}

function documentWith(items: DocumentItem[], tax_rate = 21, irpf_rate = 0): Document {
  return { ...newDocument("invoice", defaultSettings()), items, tax_rate, irpf_rate };
}

describe("round2", () => {
  it.each([
    [1.005, 1.01],
    [10.075, 10.07],
    [2.5, 2.5],
    [0.125, 0.13],
    [-0.125, -0.12],
    [382.134999, 382.13],
    [75.705, 75.71],
  ])("rounds %d to %d", (input, expected) => {
    expect(round2(input)).toBe(expected);
  });

  it("rounds halves of a cent up, also below zero", () => {
    expect(round2(0.025)).toBe(0.03);
    expect(round2(-0.025)).toBe(-0.02);
  });

  it("turns a rounded negative zero into a positive zero", () => {
    expect(Object.is(round2(-0.004), 0)).toBe(true);
    expect(Object.is(round2(-0), 0)).toBe(true);
  });

  it("keeps non-finite values non-finite", () => {
    expect(round2(Number.NaN)).toBeNaN();
    expect(round2(Number.POSITIVE_INFINITY)).toBe(Number.POSITIVE_INFINITY);
    expect(round2(Number.NEGATIVE_INFINITY)).toBe(Number.NEGATIVE_INFINITY);
  });
});

describe("computeTotals", () => {
  it.each([
    {
      lines: [line(2, 150), line(1.5, 40.33)],
      tax: 21,
      irpf: 15,
      subtotal: 360.5,
      taxAmount: 75.71,
      irpfAmount: 54.08,
      total: 382.13,
    },
    {
      lines: [line(1, 33.33), line(1, 33.33), line(1, 33.34)],
      tax: 21,
      irpf: 15,
      subtotal: 100,
      taxAmount: 21,
      irpfAmount: 15,
      total: 106,
    },
    {
      lines: [line(1, 0.05)],
      tax: 21,
      irpf: 0,
      subtotal: 0.05,
      taxAmount: 0.01,
      irpfAmount: 0,
      total: 0.06,
    },
    {
      lines: [line(1, 10.075)],
      tax: 0,
      irpf: 0,
      subtotal: 10.07,
      taxAmount: 0,
      irpfAmount: 0,
      total: 10.07,
    },
    {
      lines: [line(-2, 50)],
      tax: 21,
      irpf: 0,
      subtotal: -100,
      taxAmount: -21,
      irpfAmount: 0,
      total: -121,
    },
  ])(
    "computes $total from the lines at $tax % and $irpf %",
    ({ lines, tax, irpf, subtotal, taxAmount, irpfAmount, total }) => {
      const result = computeTotals(documentWith(lines, tax, irpf));
      expect(result).toMatchObject({
        subtotal,
        tax_amount: taxAmount,
        irpf_amount: irpfAmount,
        total,
      });
    },
  );

  it("gives line totals of the two-line example", () => {
    const result = computeTotals(documentWith([line(2, 150), line(1.5, 40.33)], 21, 15));
    expect(result.items.map((item) => item.line_total)).toEqual([300, 60.5]);
  });

  it("leaves only positive zeros for a line that rounds to nothing", () => {
    const result = computeTotals(documentWith([line(-1, 0.004)], 21, 15));
    for (const amount of [
      result.items[0].line_total,
      result.subtotal,
      result.tax_amount,
      result.irpf_amount,
      result.total,
    ]) {
      expect(Object.is(amount, 0)).toBe(true);
    }
  });

  it("counts non-finite quantities, prices and rates as 0 and writes the 0 back", () => {
    const doc = documentWith(
      [line(Number.NaN, 10), line(3, Number.POSITIVE_INFINITY), line(2, 5)],
      Number.NaN,
      Number.NaN,
    );
    const result = computeTotals(doc);
    expect(result.items.map((item) => [item.qty, item.unit_price, item.line_total])).toEqual([
      [0, 10, 0],
      [3, 0, 0],
      [2, 5, 10],
    ]);
    expect(result).toMatchObject({
      tax_rate: 0,
      irpf_rate: 0,
      subtotal: 10,
      tax_amount: 0,
      irpf_amount: 0,
      total: 10,
    });
  });

  it("copies every other field, keeps line identities and does not touch its argument", () => {
    const items = [{ ...line(2, 3, "Diseño"), id: 4, document_id: 9, position: 5 }];
    const doc = { ...documentWith(items), id: 9, notes: "n" };
    const snapshot = structuredClone(doc);
    const result = computeTotals(doc);
    expect(doc).toEqual(snapshot);
    expect(result).not.toBe(doc);
    expect(result.items[0]).toEqual({ ...items[0], line_total: 6 });
    expect(result).toMatchObject({
      id: 9,
      notes: "n",
      number: doc.number,
      issue_date: doc.issue_date,
    });
  });

  it("numbers lines without a position by their index", () => {
    const unpositioned = { ...line(1, 1), position: undefined } as unknown as DocumentItem;
    const result = computeTotals(documentWith([line(1, 1), unpositioned]));
    expect(result.items.map((item) => item.position)).toEqual([0, 1]);
  });
});

describe("newDocument", () => {
  afterEach(() => vi.useRealTimers());

  it("numbers from the prefix and counter of its type and takes the tax defaults", () => {
    const settings = {
      ...defaultSettings(),
      next_invoice_no: 7,
      default_irpf: 15,
      currency_symbol: "$",
      tax_name: "VAT",
      tax_rate: 20,
    };
    const invoice = newDocument("invoice", settings);
    expect(invoice).toMatchObject({
      type: "invoice",
      number: "F-7",
      status: "draft",
      client_id: null,
      client: null,
      due_date: null,
      notes: "",
      currency_symbol: "$",
      tax_name: "VAT",
      tax_rate: 20,
      irpf_rate: 15,
      subtotal: 0,
      total: 0,
    });
    expect(invoice.id).toBeUndefined();
    expect(invoice.items).toHaveLength(1);
    expect(invoice.items[0]).toMatchObject({
      position: 0,
      concept: "",
      qty: 1,
      unit_price: 0,
      line_total: 0,
    });
    expect(newDocument("quote", settings).number).toBe("P-1");
  });

  it("dates the document by the UTC calendar, not the local one", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2025-03-04T23:30:00Z"));
    expect(newDocument("quote", defaultSettings()).issue_date).toBe("2025-03-04");
    vi.setSystemTime(new Date("2025-03-05T00:30:00+02:00"));
    expect(newDocument("quote", defaultSettings()).issue_date).toBe("2025-03-04");
  });
});

describe("blankItem", () => {
  it("draws a fresh version-4 key each time", () => {
    const a = blankItem(3);
    const b = blankItem();
    expect(a.position).toBe(3);
    expect(b.position).toBe(0);
    expect(a._key).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(a._key).not.toBe(b._key);
  });
});

describe("storage mappings", () => {
  const row: DocumentRow = {
    id: 3,
    type: "quote",
    number: "P-3",
    status: "sent",
    client_id: 2,
    issue_date: "2025-01-02",
    due_date: null,
    currency_symbol: "€",
    tax_name: "IVA",
    tax_rate: 21,
    irpf_rate: 0,
    notes: null,
    subtotal: 10,
    tax_amount: 2.1,
    irpf_amount: 0,
    total: 12.1,
    created_at: "2025-01-02 10:00:00",
    updated_at: "2025-01-02 10:00:00",
  };

  it("reads every column and gives each line a fresh key", () => {
    const items = [
      { id: 8, document_id: 3, position: 0, concept: "a", qty: 1, unit_price: 10, line_total: 10 },
      { id: 9, document_id: 3, position: 1, concept: "b", qty: 0, unit_price: 0, line_total: 0 },
    ];
    const doc = documentFromRows(row, items, null);
    const { items: loaded, client, ...fields } = doc;
    expect(fields).toEqual(row);
    expect(client).toBeNull();
    expect(loaded.map(({ _key, ...rest }) => rest)).toEqual(items);
    expect(new Set(loaded.map((item) => item._key)).size).toBe(2);
  });

  it("stores a line as position, concept, qty, unit price and line total", () => {
    expect(
      itemToRow({ ...line(2, 3.5, "x"), position: 4, line_total: 7, id: 1, document_id: 2 }),
    ).toEqual([4, "x", 2, 3.5, 7]);
  });
});
