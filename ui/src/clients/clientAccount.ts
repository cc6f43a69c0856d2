import { getDatabase } from "../bridge/sql";
import { OWED_CENTS } from "../bridge/owedSql";

/** One of a client's documents as the client page lists it. */
export interface ClientDocument {
  id: number;
  type: string;
  number: string;
  status: string;
  issue_date: string;
  total: number;
  currency_symbol: string;
}

/** A client's invoice sums in one currency. */
export interface ClientTotals {
  currency_symbol: string;
  /** Invoices issued in the year asked for, cancelled ones left out. */
  invoiced: number;
  /** What invoices whose status is "sent" still owe (their totals less their payments), any year. */
  outstanding: number;
}

/** The client's documents, latest issue date first and, within a date, the later created first. */
export async function listClientDocuments(clientId: number): Promise<ClientDocument[]> {
  const db = await getDatabase();
  return db.select<ClientDocument>(
    `SELECT id, type, number, status, issue_date, total, currency_symbol FROM documents
     WHERE client_id = $1 ORDER BY issue_date DESC, id DESC`,
    [clientId],
  );
}

/**
 * The client's invoiced and outstanding sums for a calendar year, one entry per currency symbol
 * (amounts in different currencies are never added together), summed by the database.
 */
export async function clientTotals(clientId: number, year: number): Promise<ClientTotals[]> {
  const db = await getDatabase();
  return db.select<ClientTotals>(
    `SELECT currency_symbol,
       TOTAL(CASE WHEN issue_date >= $2 AND issue_date < $3 AND status <> 'cancelled' THEN total END)
         AS invoiced,
       ROUND(TOTAL(CASE WHEN status = 'sent' THEN ${OWED_CENTS} END) / 100, 2) AS outstanding
     FROM documents d WHERE client_id = $1 AND type = 'invoice'
     GROUP BY currency_symbol ORDER BY currency_symbol`,
    [clientId, `${year}-01-01`, `${year + 1}-01-01`],
  );
}
