import { getDatabase } from "./sql";
import { queueWrite } from "./writeQueue";

/** The payment days: how many days after its issue date an invoice falls due; null when not set. */
export async function getDueDays(): Promise<number | null> {
  const db = await getDatabase();
  const [row] = await db.select<{ due_days: number | null }>(
    "SELECT due_days FROM payment_details WHERE id = 1",
  );
  return row?.due_days ?? null;
}

/** Stores the payment days (null: none). */
export async function saveDueDays(days: number | null): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() =>
    db.execute(
      `INSERT INTO payment_details (id, due_days, updated_at) VALUES (1, $1, datetime('now'))
       ON CONFLICT (id) DO UPDATE SET due_days = excluded.due_days, updated_at = excluded.updated_at`,
      [days],
    ),
  );
}
