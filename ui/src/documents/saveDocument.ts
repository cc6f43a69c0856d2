import { getDatabase, type SqlChannel, type SqlValue } from "../store/sql";
import { runInTransaction } from "../store/writeQueue";
import { isStored, itemToRow } from "./model";
import { numberingColumns } from "./numbering";
import { getDocument } from "./repository";
import type { Document } from "../domain/document";

const COLUMNS = [
  "type",
  "number",
  "status",
  "client_id",
  "issue_date",
  "due_date",
  "currency_symbol",
  "tax_name",
  "tax_rate",
  "irpf_rate",
  "notes",
  "subtotal",
  "tax_amount",
  "irpf_amount",
  "total",
] as const;

const UPDATE_DOCUMENT = `UPDATE documents SET ${COLUMNS.map((column, i) => `${column} = $${i + 1}`).join(", ")},
  updated_at = datetime('now') WHERE id = $${COLUMNS.length + 1}`;

const INSERT_DOCUMENT = `INSERT INTO documents (${COLUMNS.join(", ")})
  VALUES (${COLUMNS.map((_, i) => `$${i + 1}`).join(", ")})`;

const INSERT_ITEM = `INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total)
  VALUES ($1, $2, $3, $4, $5, $6)`;

function documentValues(doc: Document): SqlValue[] {
  return [
    doc.type,
    doc.number,
    doc.status,
    doc.client_id ?? null,
    doc.issue_date,
    doc.due_date ?? null,
    doc.currency_symbol,
    doc.tax_name,
    doc.tax_rate,
    doc.irpf_rate,
    doc.notes ?? null,
    doc.subtotal,
    doc.tax_amount,
    doc.irpf_amount,
    doc.total,
  ];
}

/**
 * Moves the type's counter up by one when the number is exactly the current suggestion. The database
 * compares the values it holds at that moment, so the rule cannot act on a stale copy of the settings.
 */
function advanceCounter(db: SqlChannel, doc: Document) {
  const { prefix, counter } = numberingColumns(doc.type);
  return db.execute(
    `UPDATE company_settings SET ${counter} = ${counter} + 1, updated_at = datetime('now')
     WHERE id = 1 AND ${prefix} || CAST(${counter} AS TEXT) = $1`,
    [doc.number],
  );
}

async function writeDocument(db: SqlChannel, doc: Document): Promise<number> {
  let id: number;
  if (isStored(doc)) {
    id = doc.id;
    await db.execute(UPDATE_DOCUMENT, [...documentValues(doc), id]);
    await db.execute("DELETE FROM document_items WHERE document_id = $1", [id]);
  } else {
    const inserted = await db.execute(INSERT_DOCUMENT, documentValues(doc));
    id = Number(inserted.lastInsertId);
    if (!id) throw new Error("saveDocument: missing lastInsertId");
    await advanceCounter(db, doc);
  }
  for (const [index, item] of doc.items.entries()) {
    const [, concept, qty, unitPrice, lineTotal] = itemToRow(item);
    await db.execute(INSERT_ITEM, [id, index, concept, qty, unitPrice, lineTotal]);
  }
  return id;
}

/**
 * Stores a document (the caller has run computeTotals) and returns it as read back. The row, its
 * lines and the counter change together or not at all.
 */
export async function saveDocument(doc: Document): Promise<Document> {
  const db = await getDatabase();
  const id = await runInTransaction(db, () => writeDocument(db, doc));
  const saved = await getDocument(id);
  if (!saved) throw new Error("saveDocument: could not reload document");
  return saved;
}
