import { getDatabase } from "../store/sql";
import { queueWrite } from "../store/writeQueue";
import { documentFromRows, type DocumentRow, type ItemRow } from "./model";
import type { Client } from "../domain/client";
import type { Document, DocumentSummary } from "../domain/document";

const SUMMARY_QUERY = `SELECT d.id, d.type, d.number, d.status, c.name AS client_name, d.issue_date, d.total, d.currency_symbol
FROM documents d LEFT JOIN clients c ON c.id = d.client_id
ORDER BY d.issue_date DESC, d.id DESC`;

/** Every document, latest issue date first and, within a date, the later created first. */
export async function listDocuments(): Promise<DocumentSummary[]> {
  const db = await getDatabase();
  return db.select<DocumentSummary>(SUMMARY_QUERY);
}

/** The first `limit` documents in list order. */
export async function recentDocuments(limit: number): Promise<DocumentSummary[]> {
  const db = await getDatabase();
  return db.select<DocumentSummary>(`${SUMMARY_QUERY} LIMIT $1`, [limit]);
}

export interface DocumentStats {
  quotes: number;
  invoices: number;
  /** Documents whose stored status is exactly "draft". */
  drafts: number;
}

/** The dashboard's document counters, counted by the database. */
export async function documentStats(): Promise<DocumentStats> {
  const db = await getDatabase();
  const [row] = await db.select<DocumentStats>(
    `SELECT COUNT(CASE WHEN type = 'quote' THEN 1 END) AS quotes,
       COUNT(CASE WHEN type = 'invoice' THEN 1 END) AS invoices,
       COUNT(CASE WHEN status = 'draft' THEN 1 END) AS drafts
     FROM documents`,
  );
  return { quotes: row?.quotes ?? 0, invoices: row?.invoices ?? 0, drafts: row?.drafts ?? 0 };
}

/** One document with its lines in position order and its client as stored now; null when there is none. */
export async function getDocument(id: number): Promise<Document | null> {
  const db = await getDatabase();
  const [row] = await db.select<DocumentRow>(
    `SELECT id, type, number, status, client_id, issue_date, due_date, currency_symbol, tax_name, tax_rate,
       irpf_rate, notes, subtotal, tax_amount, irpf_amount, total, created_at, updated_at
     FROM documents WHERE id = $1`,
    [id],
  );
  if (!row) return null;
  const items = await db.select<ItemRow>(
    `SELECT id, document_id, position, concept, qty, unit_price, line_total
     FROM document_items WHERE document_id = $1 ORDER BY position ASC`,
    [id],
  );
  let client: Client | null = null;
  if (row.client_id !== null) {
    const [clientRow] = await db.select<Client>(
      `SELECT id, name, tax_id, address, email, phone, notes, created_at, updated_at FROM clients WHERE id = $1`,
      [row.client_id],
    );
    client = clientRow ?? null;
  }
  return documentFromRows(row, items, client);
}

/** Deletes a document; its lines go with it. Counters never move back. */
export async function deleteDocument(id: number): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() => db.execute("DELETE FROM documents WHERE id = $1", [id]));
}
