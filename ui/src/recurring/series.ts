import { getDatabase } from "../bridge/sql";
import { queueWrite } from "../bridge/writeQueue";
import type { Schedule } from "./schedule";

/** A series as "Facturas recurrentes" lists it. */
export interface Series extends Schedule {
  id: number;
  template_id: number;
  template_number: string;
  client_name: string | null;
  total: number;
  currency_symbol: string;
  paused: number;
  ended: number;
  /** How many occurrences were made. */
  made: number;
}

/**
 * Every series (or only those that may make invoices: neither paused nor ended) with its template's
 * number, client and total, newest first.
 */
export async function listSeries(runningOnly = false): Promise<Series[]> {
  const db = await getDatabase();
  return db.select<Series>(
    `SELECT s.id, s.template_id, s.frequency, s.starts_on, s.ends_on, s.max_count, s.paused, s.ended,
       t.number AS template_number, c.name AS client_name, t.total, t.currency_symbol,
       (SELECT count(*) FROM recurring_occurrences o WHERE o.series_id = s.id) AS made
     FROM recurring_series s JOIN documents t ON t.id = s.template_id
     LEFT JOIN clients c ON c.id = t.client_id
     WHERE $1 = 0 OR (s.paused = 0 AND s.ended = 0)
     ORDER BY s.id DESC`,
    [runningOnly ? 1 : 0],
  );
}

/** Starts repeating the invoice `templateId`; answers the new series' id. */
export async function createSeries(templateId: number, schedule: Schedule): Promise<number> {
  const db = await getDatabase();
  const { lastInsertId } = await queueWrite(() =>
    db.execute(
      `INSERT INTO recurring_series (template_id, frequency, starts_on, ends_on, max_count)
       SELECT id, $2, $3, $4, $5 FROM documents WHERE id = $1 AND type = 'invoice'`,
      [templateId, schedule.frequency, schedule.starts_on, schedule.ends_on, schedule.max_count],
    ),
  );
  return lastInsertId;
}

/** Pauses or resumes a series. */
export async function setPaused(id: number, paused: boolean): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() =>
    db.execute("UPDATE recurring_series SET paused = $2 WHERE id = $1", [id, paused ? 1 : 0]),
  );
}

/** Ends a series for good: it makes no more invoices; those it made stay. */
export async function endSeries(id: number): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() =>
    db.execute("UPDATE recurring_series SET ended = 1, paused = 0 WHERE id = $1", [id]),
  );
}
