import { getDatabase } from "../bridge/sql";
import { OWED_CENTS, pastDue } from "../bridge/owedSql";

/** A sum in one currency symbol. */
export interface CurrencyAmount {
  currency_symbol: string;
  amount: number;
}

export interface Receivables {
  /** What sent invoices still owe (their totals less their payments), per symbol. */
  pending: CurrencyAmount[];
  /** How many sent invoices are due before today, and what they still owe per symbol. */
  overdueCount: number;
  overdue: CurrencyAmount[];
  /** Totals of invoices paid this year, per symbol. */
  paidThisYear: CurrencyAmount[];
}

interface SentRow {
  currency_symbol: string;
  pending: number;
  overdue_count: number;
  overdue: number;
}

/** What is owed and what came in, summed by the database per currency symbol. */
export async function receivables(today: string): Promise<Receivables> {
  const db = await getDatabase();
  const year = today.slice(0, 4);
  const [sent, paid] = await Promise.all([
    db.select<SentRow>(
      `SELECT currency_symbol, ROUND(TOTAL(owed) / 100, 2) AS pending,
         COUNT(CASE WHEN late THEN 1 END) AS overdue_count,
         ROUND(TOTAL(CASE WHEN late THEN owed END) / 100, 2) AS overdue
       FROM (SELECT d.currency_symbol, ${OWED_CENTS} AS owed, ${pastDue("$1")} AS late
             FROM issued_invoices d WHERE d.status = 'sent')
       GROUP BY currency_symbol ORDER BY currency_symbol`,
      [today],
    ),
    db.select<CurrencyAmount>(
      `SELECT currency_symbol, ROUND(SUM(total), 2) AS amount
       FROM issued_invoices WHERE status = 'paid' AND paid_date >= $1 AND paid_date <= $2
       GROUP BY currency_symbol ORDER BY currency_symbol`,
      [`${year}-01-01`, `${year}-12-31`],
    ),
  ]);
  return {
    pending: sent.map(({ currency_symbol, pending }) => ({ currency_symbol, amount: pending })),
    overdueCount: sent.reduce((count, row) => count + row.overdue_count, 0),
    overdue: sent
      .filter((row) => row.overdue_count > 0)
      .map(({ currency_symbol, overdue }) => ({ currency_symbol, amount: overdue })),
    paidThisYear: paid,
  };
}
