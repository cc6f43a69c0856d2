import { getDatabase } from "../bridge/sql";
import { OWED_CENTS } from "../bridge/owedSql";
import { periodRange, type ReportPeriod } from "./period";

/** How many invoices, and their totals as stored. */
export interface InvoiceCount {
  invoices: number;
  total: number;
}

/** Paid and unpaid invoices of one currency symbol in a period. */
export interface PaymentFigures {
  currencySymbol: string;
  /** Issued in the period and marked paid. */
  paid: InvoiceCount;
  /** Issued in the period and not marked paid; the total is what they still owe after payments. */
  unpaid: InvoiceCount;
  /** Marked paid with a payment date in the period, whenever they were issued. */
  collected: InvoiceCount;
}

const ISSUED = "issue_date >= $1 AND issue_date <= $2";
const COLLECTED = "status = 'paid' AND paid_date >= $1 AND paid_date <= $2";

const counted = (name: string, condition: string) =>
  `count(CASE WHEN ${condition} THEN 1 END) AS ${name}_invoices,
   round(coalesce(sum(CASE WHEN ${condition} THEN total END), 0), 2) AS ${name}_total`;

interface PaymentRow {
  currency_symbol: string;
  paid_invoices: number;
  paid_total: number;
  unpaid_invoices: number;
  unpaid_total: number;
  collected_invoices: number;
  collected_total: number;
}

/**
 * Paid versus unpaid in the period, per currency symbol, summed by the database over the invoices'
 * stored totals. The rule: among the invoices issued in the period (the database's
 * `issued_invoices`, as in the tax figures), the paid ones are those whose status is paid, whether or not
 * they carry a payment date (invoices paid before payment dates were recorded have none); all the
 * others are unpaid. Apart from that, "collected" takes the paid invoices whose payment date falls
 * in the period, whatever their issue date.
 */
export async function loadPaymentReport(period: ReportPeriod): Promise<PaymentFigures[]> {
  const { from, to } = periodRange(period);
  const db = await getDatabase();
  const rows = await db.select<PaymentRow>(
    `SELECT currency_symbol,
       ${counted("paid", `${ISSUED} AND status = 'paid'`)},
       count(CASE WHEN ${ISSUED} AND status <> 'paid' THEN 1 END) AS unpaid_invoices,
       round(TOTAL(CASE WHEN ${ISSUED} AND status <> 'paid' THEN ${OWED_CENTS} END) / 100, 2)
         AS unpaid_total,
       ${counted("collected", COLLECTED)}
     FROM issued_invoices d
     WHERE (${ISSUED}) OR (${COLLECTED})
     GROUP BY currency_symbol
     ORDER BY count(CASE WHEN ${ISSUED} THEN 1 END) DESC, currency_symbol`,
    [from, to],
  );
  return rows.map((row) => ({
    currencySymbol: row.currency_symbol,
    paid: { invoices: row.paid_invoices, total: row.paid_total },
    unpaid: { invoices: row.unpaid_invoices, total: row.unpaid_total },
    collected: { invoices: row.collected_invoices, total: row.collected_total },
  }));
}
