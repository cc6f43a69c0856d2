import { getDatabase } from "../../bridge/sql";
import { queueWrite } from "../../bridge/writeQueue";
import { OWED_CENTS, PAID_CENTS } from "../../bridge/owedSql";

/** How a payment came in. */
export const PAYMENT_METHODS = ["transfer", "card", "cash", "direct_debit", "other"] as const;
export type PaymentMethod = (typeof PAYMENT_METHODS)[number];

/** A payment taken on an invoice. */
export interface Payment {
  id: number;
  paid_on: string;
  amount_cents: number;
  method: PaymentMethod;
  note: string;
}

/** What a payment is taken on: the invoice's number, issue day, total and what it still owes. */
export interface InvoiceBalance {
  id: number;
  number: string;
  issue_date: string;
  status: string;
  paid_date: string | null;
  currency_symbol: string;
  total_cents: number;
  paid_cents: number;
  owed_cents: number;
}

/** A payment as the dialog asks it. */
export interface NewPayment {
  day: string;
  amountCents: number;
  method: PaymentMethod;
  note: string;
}

/** The balance of invoice $1, summed by the database. */
export const INVOICE_BALANCE = `SELECT d.id, d.number, d.issue_date, d.status, d.paid_date, d.currency_symbol,
       CAST(round(d.total * 100) AS INTEGER) AS total_cents,
       CAST(${PAID_CENTS} AS INTEGER) AS paid_cents,
       CAST(${OWED_CENTS} AS INTEGER) AS owed_cents
     FROM documents d WHERE d.id = $1 AND d.type = 'invoice'`;

/** The invoice's balance; null when there is no such invoice (deleted meanwhile). */
export async function readBalance(id: number): Promise<InvoiceBalance | null> {
  const db = await getDatabase();
  const [row] = await db.select<InvoiceBalance>(INVOICE_BALANCE, [id]);
  return row ?? null;
}

/** The invoice's payments, oldest first. */
export async function listPayments(id: number): Promise<Payment[]> {
  const db = await getDatabase();
  return db.select<Payment>(
    `SELECT id, paid_on, amount_cents, method, note FROM payments WHERE document_id = $1
     ORDER BY paid_on, id`,
    [id],
  );
}

/**
 * Takes a payment in one statement. The database refuses one before the issue day, beyond what is
 * owed or on an invoice that owes nothing, and makes the invoice paid when it completes it.
 */
export async function registerPayment(id: number, payment: NewPayment): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() =>
    db.execute(
      `INSERT INTO payments (document_id, paid_on, amount_cents, method, note) VALUES ($1, $2, $3, $4, $5)`,
      [id, payment.day, payment.amountCents, payment.method, payment.note.trim()],
    ),
  );
}

/** Deletes a payment; an invoice it had completed becomes sent again. */
export async function deletePayment(paymentId: number): Promise<void> {
  const db = await getDatabase();
  await queueWrite(() => db.execute("DELETE FROM payments WHERE id = $1", [paymentId]));
}
