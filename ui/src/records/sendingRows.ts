import { getDatabase } from "../bridge/sql";

/** A record the tax agency answered with an error, as the records screen lists it. */
export interface SendingIssue {
  id: number;
  number: string;
  kind: "alta" | "anulacion";
  /** The agency's own state: "Incorrecto" or "AceptadoConErrores". */
  record_state: string;
  error_code: number | null;
  error_description: string | null;
  csv: string | null;
}

/** How many of them the screen shows. */
export const SENDING_ISSUES_SHOWN = 50;

/** The records answered with an error and not yet corrected, the oldest first. */
export async function readSendingIssues(): Promise<SendingIssue[]> {
  const db = await getDatabase();
  return db.select<SendingIssue>(
    `SELECT r.id, r.number, r.kind, q.record_state, q.error_code, q.error_description,
            (SELECT csv FROM send_answers WHERE id = q.answer_id) AS csv
       FROM send_queue q JOIN invoice_records r ON r.id = q.record_id
      WHERE q.state IN ('rejected', 'accepted_with_errors')
      ORDER BY q.record_id LIMIT $1`,
    [SENDING_ISSUES_SHOWN],
  );
}
