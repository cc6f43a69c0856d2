import { getDatabase, type SqlChannel, type SqlValue } from "../store/sql";
import { runInTransaction } from "../store/writeQueue";
import { isStored, itemToRow } from "./model";
import { numberingColumns } from "./numbering";
import { advanceRectifyingCounter, linkRectification } from "./rectification";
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

const ITEM_COLUMNS = ["document_id", "position", "concept", "qty", "unit_price", "line_total"];
// Lines per INSERT statement: 500 lines bind 3,000 values, well under SQLite's limit of 32,766.
export const LINES_PER_INSERT = 500;

/** One INSERT statement for `count` lines: "($1, …, $6), ($7, …, $12), …". */
function insertItems(count: number): string {
  const rows = Array.from(
    { length: count },
    (_, row) =>
      `(${ITEM_COLUMNS.map((_, column) => `$${row * ITEM_COLUMNS.length + column + 1}`).join(", ")})`,
  );
  return `INSERT INTO document_items (${ITEM_COLUMNS.join(", ")}) VALUES ${rows.join(", ")}`;
}

/** Writes the lines in position order, a statement per LINES_PER_INSERT lines (not one per line). */
async function writeItems(db: SqlChannel, id: number, items: Document["items"]) {
  for (let first = 0; first < items.length; first += LINES_PER_INSERT) {
    const chunk = items.slice(first, first + LINES_PER_INSERT);
    const values = chunk.flatMap((item, index) => {
      const [, concept, qty, unitPrice, lineTotal] = itemToRow(item);
      return [id, first + index, concept, qty, unitPrice, lineTotal];
    });
    await db.execute(insertItems(chunk.length), values);
  }
}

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

/**
 * The paid day and the quote a document came from, beside its own columns. The day is kept only while
 * the document is paid; a document that does not carry one keeps the stored day. The source is written
 * once, when the document is first stored, and only while that quote still exists.
 */
function writeLife(db: SqlChannel, id: number, doc: Document, inserted: boolean) {
  const paidDate = "CASE WHEN status = 'paid' THEN coalesce($2, paid_date) ELSE NULL END";
  if (!inserted) {
    return db.execute(`UPDATE documents SET paid_date = ${paidDate} WHERE id = $1`, [
      id,
      doc.paid_date ?? null,
    ]);
  }
  return db.execute(
    `UPDATE documents SET paid_date = ${paidDate},
       source_document_id = (SELECT id FROM documents WHERE id = $3) WHERE id = $1`,
    [id, doc.paid_date ?? null, doc.source_document_id ?? null],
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
    // A rectifying invoice is numbered in a series of its own.
    if (doc.rectified_document_id) await advanceRectifyingCounter(db, doc.number);
    else await advanceCounter(db, doc);
  }
  await writeItems(db, id, doc.items);
  await writeLife(db, id, doc, !isStored(doc));
  if (!isStored(doc) && doc.rectified_document_id)
    await linkRectification(db, id, doc.rectified_document_id);
  return id;
}

/**
 * Stores a document (the caller has run computeTotals) and gives its id. The row, its lines and the
 * counter change together or not at all.
 */
export async function storeDocument(doc: Document): Promise<number> {
  const db = await getDatabase();
  return runInTransaction(db, () => writeDocument(db, doc));
}

/** Stores a document (the caller has run computeTotals) and returns it as read back. */
export async function saveDocument(doc: Document): Promise<Document> {
  return readBack(await storeDocument(doc));
}

/** A document just stored, as read back. */
export async function readBack(id: number): Promise<Document> {
  const saved = await getDocument(id);
  if (!saved) throw new Error("saveDocument: could not reload document");
  return saved;
}
