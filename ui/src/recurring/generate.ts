import { getDatabase } from "../bridge/sql";
import { queueWrite } from "../bridge/writeQueue";
import { occurrenceWrites } from "./occurrenceWrites";
import { dueOccurrences } from "./schedule";
import { listSeries } from "./series";

/**
 * Makes the drafts of every running series' occurrences due by `today` (YYYY-MM-DD), in order, each
 * one its own write group; answers how many were made. Run again it makes nothing twice: each series
 * goes on after the occurrences it has, and the database refuses an occurrence made already.
 */
export async function generateDue(today: string): Promise<number> {
  const db = await getDatabase();
  let made = 0;
  for (const series of await listSeries(true)) {
    for (const { index, day } of dueOccurrences(series, series.made, today)) {
      await queueWrite(() => db.batch(occurrenceWrites(series.id, series.template_id, index, day)));
      made += 1;
    }
  }
  return made;
}
