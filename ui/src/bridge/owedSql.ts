/**
 * SQL fragments over an invoice aliased `d`: what it still owes and whether it is overdue. Each reads
 * the invoice's payments and the payment days setting in the database; nothing is summed in the page.
 */

/** The whole cents the invoice's payments add up to. */
export const PAID_CENTS =
  "(SELECT TOTAL(p.amount_cents) FROM payments p WHERE p.document_id = d.id)";

/**
 * What the invoice still owes, in whole cents: nothing once paid (also when it was marked paid before
 * payments were kept), otherwise its total less its payments.
 */
export const OWED_CENTS = `(CASE WHEN d.status = 'paid' THEN 0 ELSE round(d.total * 100) - ${PAID_CENTS} END)`;

/**
 * Whether the invoice's due day has passed by `today` (a placeholder such as "$1"): its own due day
 * when it has one, otherwise its issue day plus the payment days when those are set.
 */
export function pastDue(today: string): string {
  return `(CASE WHEN d.due_date <> '' THEN d.due_date < ${today}
    ELSE d.issue_date < (SELECT date(${today}, '-' || due_days || ' days') FROM payment_details WHERE id = 1)
  END)`;
}
