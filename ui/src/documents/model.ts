import type { CompanySettings } from "../domain/companySettings";
import { suggestedNumber } from "./numbering";
import type { Client } from "../domain/client";
import { todayUtc } from "../domain/dates";
import type { Document, DocumentItem, DocumentType } from "../domain/document";

/**
 * Rounds an amount to cents: a tiny absolute lift for values just under a half cent, halves go up
 * (2.5 → 3, -2.5 → -2), and a negative zero comes back as a positive zero. Non-finite values stay
 * non-finite.
 */
export function round2(x: number): number {
  const cents = Math.round((x + Number.EPSILON) * 100);
  return Number((cents / 100).toFixed(2));
}

function finiteOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** A copy of the document with every line total, both rates and the four amounts recomputed. */
export function computeTotals(doc: Document): Document {
  const items = doc.items.map((item, index): DocumentItem => {
    const qty = finiteOrZero(item.qty);
    const unit_price = finiteOrZero(item.unit_price);
    const position = typeof item.position === "number" ? item.position : index;
    return { ...item, qty, unit_price, position, line_total: round2(qty * unit_price) };
  });
  const subtotal = round2(items.reduce((sum, item) => sum + item.line_total, 0));
  const tax_rate = finiteOrZero(doc.tax_rate);
  const irpf_rate = finiteOrZero(doc.irpf_rate);
  const tax_amount = round2(subtotal * (tax_rate / 100));
  const irpf_amount = round2(subtotal * (irpf_rate / 100));
  const total = round2(subtotal + tax_amount - irpf_amount);
  return { ...doc, items, tax_rate, irpf_rate, subtotal, tax_amount, irpf_amount, total };
}

/** An empty line: one unit at price 0, with a fresh on-screen key. */
export function blankItem(position = 0): DocumentItem {
  return { position, concept: "", qty: 1, unit_price: 0, line_total: 0, _key: crypto.randomUUID() };
}

/** A fresh draft of the given type, numbered and taxed from the company settings, with one blank line. */
export function newDocument(type: DocumentType, settings: CompanySettings): Document {
  return {
    type,
    number: suggestedNumber(type, settings),
    status: "draft",
    client_id: null,
    client: null,
    issue_date: todayUtc(),
    due_date: null,
    currency_symbol: settings.currency_symbol,
    tax_name: settings.tax_name,
    tax_rate: settings.tax_rate,
    irpf_rate: settings.default_irpf,
    notes: "",
    subtotal: 0,
    tax_amount: 0,
    irpf_amount: 0,
    total: 0,
    items: [blankItem(0)],
  };
}

/** True once the document has a row: its id is a number greater than 0. */
export function isStored(doc: Document): doc is Document & { id: number } {
  return typeof doc.id === "number" && doc.id > 0;
}

/** A `documents` row as the repository reads it: the document's own columns, without lines or client. */
export type DocumentRow = Omit<
  Document,
  "id" | "client" | "items" | "created_at" | "updated_at"
> & {
  id: number;
  created_at: string;
  updated_at: string;
};

/** A `document_items` row as the repository reads it. */
export interface ItemRow {
  id: number;
  document_id: number;
  position: number;
  concept: string;
  qty: number;
  unit_price: number;
  line_total: number;
}

/** Builds the in-memory document from its stored rows; every line gets a fresh on-screen key. */
export function documentFromRows(
  row: DocumentRow,
  itemRows: ItemRow[],
  client: Client | null,
): Document {
  return {
    id: row.id,
    type: row.type,
    number: row.number,
    status: row.status,
    client_id: row.client_id,
    client,
    issue_date: row.issue_date,
    due_date: row.due_date,
    currency_symbol: row.currency_symbol,
    tax_name: row.tax_name,
    tax_rate: row.tax_rate,
    irpf_rate: row.irpf_rate,
    notes: row.notes,
    subtotal: row.subtotal,
    tax_amount: row.tax_amount,
    irpf_amount: row.irpf_amount,
    total: row.total,
    created_at: row.created_at,
    updated_at: row.updated_at,
    items: itemRows.map((item) => ({
      id: item.id,
      document_id: item.document_id,
      position: item.position,
      concept: item.concept,
      qty: item.qty,
      unit_price: item.unit_price,
      line_total: item.line_total,
      _key: crypto.randomUUID(),
    })),
  };
}

/** The stored values of a line, in column order: position, concept, qty, unit_price, line_total. */
export function itemToRow(item: DocumentItem): [number, string, number, number, number] {
  return [item.position, item.concept, item.qty, item.unit_price, item.line_total];
}
