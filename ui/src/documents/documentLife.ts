import { getDatabase, type ExecuteResult } from "../bridge/sql";
import { OWED_CENTS } from "../bridge/owedSql";
import { queueWrite } from "../bridge/writeQueue";
import type { DocumentLife } from "../domain/document";

/** When the document $1 was paid, and the quote it came from with that quote's number. */
export const DOCUMENT_LIFE = `SELECT d.paid_date, d.source_document_id, s.number AS source_number
     FROM documents d LEFT JOIN documents s ON s.id = d.source_document_id WHERE d.id = $1`;

/** When a stored document was paid and which quote it came from; null when there is no such document. */
export async function getDocumentLife(id: number): Promise<DocumentLife | null> {
  const db = await getDatabase();
  const [row] = await db.select<DocumentLife>(DOCUMENT_LIFE, [id]);
  return row ?? null;
}

/**
 * Marks a document paid on the given day, in one write group: what it still owes comes in as one
 * payment on that day, which makes it paid; a document that owes nothing (a total of zero or less)
 * is marked paid directly. False when there is no such document any more (deleted meanwhile): then
 * nothing changed.
 */
export async function markPaid(id: number, day: string): Promise<boolean> {
  const db = await getDatabase();
  const [, marked] = await queueWrite(() =>
    db.batch([
      {
        query: `INSERT INTO payments (document_id, paid_on, amount_cents, method)
          SELECT d.id, $2, ${OWED_CENTS}, 'other' FROM documents d
          WHERE d.id = $1 AND d.type = 'invoice' AND ${OWED_CENTS} > 0`,
        values: [id, day],
      },
      {
        query: `UPDATE documents SET status = 'paid',
          paid_date = CASE WHEN status = 'paid' THEN paid_date ELSE $2 END,
          updated_at = datetime('now') WHERE id = $1`,
        values: [id, day],
      },
    ]),
  );
  return (marked as ExecuteResult).rowsAffected > 0;
}

/**
 * Writes only the status of a document and its paid day (kept only while paid), in one statement:
 * what may still change on an issued invoice, whose other columns are locked.
 */
export async function writeStatus(id: number, status: string, paidDate: string | null) {
  const db = await getDatabase();
  await queueWrite(() =>
    db.execute(
      `UPDATE documents SET status = $2, paid_date = CASE WHEN $2 = 'paid' THEN $3 ELSE NULL END,
         updated_at = datetime('now') WHERE id = $1`,
      [id, status, paidDate],
    ),
  );
}
