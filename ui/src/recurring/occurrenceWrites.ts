import type { BatchStatement } from "../bridge/sql";
import { insertedBy } from "../bridge/sql";

/**
 * Moves the invoice counter past numbers already taken (typed by hand), so that the draft's number is
 * free.
 */
export const FREE_INVOICE_NUMBER = `UPDATE company_settings SET next_invoice_no = (
  WITH RECURSIVE candidate(n) AS (
    SELECT next_invoice_no FROM company_settings WHERE id = 1
    UNION ALL
    SELECT n + 1 FROM candidate WHERE EXISTS (
      SELECT 1 FROM documents WHERE type = 'invoice'
        AND number = (SELECT invoice_prefix FROM company_settings WHERE id = 1) || n)
  ) SELECT max(n) FROM candidate) WHERE id = 1`;

/**
 * The draft of an occurrence: a copy of the template invoice $1 (client, rates, notes, amounts) as a
 * draft issued on $2 under the counter's number, falling due after the payment days when they are set.
 */
export const INSERT_OCCURRENCE_DRAFT = `INSERT INTO documents (type, number, status, client_id, issue_date, due_date,
    currency_symbol, tax_name, tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total)
  SELECT 'invoice', s.invoice_prefix || s.next_invoice_no, 'draft', t.client_id, $2,
    (SELECT date($2, '+' || due_days || ' days') FROM payment_details WHERE id = 1),
    t.currency_symbol, t.tax_name, t.tax_rate, t.irpf_rate, t.notes, t.subtotal, t.tax_amount,
    t.irpf_amount, t.total
  FROM documents t JOIN company_settings s ON s.id = 1 WHERE t.id = $1`;

/** The template $2's lines, copied to the draft $1. */
export const COPY_OCCURRENCE_LINES = `INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total)
  SELECT $1, position, concept, qty, unit_price, line_total FROM document_items WHERE document_id = $2
  ORDER BY position`;

export const ADVANCE_INVOICE_COUNTER = `UPDATE company_settings SET next_invoice_no = next_invoice_no + 1,
    updated_at = datetime('now') WHERE id = 1`;

/** The occurrence $2 of series $1, on $3, made as the draft $4: at most once, and only in order. */
export const INSERT_OCCURRENCE = `INSERT INTO recurring_occurrences (series_id, occurrence, falls_on, document_id)
  VALUES ($1, $2, $3, $4)`;

/**
 * One occurrence of a series as one write group: its draft with the template's lines under a free
 * number, the counter moved on, and the occurrence recorded. A crash leaves all of it or none; the
 * occurrence's key refuses a second one.
 */
export function occurrenceWrites(
  seriesId: number,
  templateId: number,
  index: number,
  day: string,
): BatchStatement[] {
  const draft = insertedBy(1);
  return [
    { query: FREE_INVOICE_NUMBER, values: [] },
    { query: INSERT_OCCURRENCE_DRAFT, values: [templateId, day] },
    { query: COPY_OCCURRENCE_LINES, values: [draft, templateId] },
    { query: ADVANCE_INVOICE_COUNTER, values: [] },
    { query: INSERT_OCCURRENCE, values: [seriesId, index, day, draft] },
  ];
}
