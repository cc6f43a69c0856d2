-- TALLIO Local — payments received on invoices, and the days after which an invoice falls due
-- Applied once by the SQL service's migrations, inside one transaction.

-- How many days after its issue date an invoice falls due when it names no due day of its own; null
-- (as until now) lets only an invoice's own due day make it overdue.
ALTER TABLE payment_details ADD COLUMN due_days INTEGER
    CHECK (due_days IS NULL OR (typeof(due_days) = 'integer' AND due_days BETWEEN 1 AND 3650));

-- What came in on an invoice: the day, the amount in whole cents, how it was paid and a note. An
-- invoice whose payments reach its total is paid, on the day of the payment that completed it.
-- Invoices marked paid before payments were kept have no payment rows and stay paid.
CREATE TABLE payments (
    id           INTEGER PRIMARY KEY AUTOINCREMENT,
    document_id  INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
    paid_on      TEXT    NOT NULL CHECK (typeof(paid_on) = 'text' AND date(paid_on) IS paid_on),
    amount_cents INTEGER NOT NULL CHECK (typeof(amount_cents) = 'integer' AND amount_cents > 0),
    method       TEXT    NOT NULL DEFAULT 'other'
                         CHECK (method IN ('transfer', 'card', 'cash', 'direct_debit', 'other')),
    note         TEXT    NOT NULL DEFAULT '' CHECK (typeof(note) = 'text'),
    created_at   TEXT    NOT NULL DEFAULT (datetime('now'))
);

-- An invoice's payments and their sum, read from the index alone; payments by day for what came in
-- during a period.
CREATE INDEX idx_payments_document ON payments(document_id, amount_cents);
CREATE INDEX idx_payments_paid_on ON payments(paid_on, document_id, amount_cents);

-- A payment is taken only on an invoice that still owes something, not before its issue day and not
-- beyond what it still owes.
CREATE TRIGGER payments_checked BEFORE INSERT ON payments
BEGIN
    SELECT RAISE(ABORT, 'Solo se registran cobros de facturas.')
    WHERE NOT EXISTS (SELECT 1 FROM documents WHERE id = NEW.document_id AND type = 'invoice');
    SELECT RAISE(ABORT, 'Esta factura no tiene nada pendiente de cobro.')
    FROM documents WHERE id = NEW.document_id AND status IN ('paid', 'cancelled');
    SELECT RAISE(ABORT, 'La fecha del cobro no puede ser anterior a la de la factura.')
    FROM documents WHERE id = NEW.document_id AND NEW.paid_on < issue_date;
    SELECT RAISE(ABORT, 'El cobro supera lo pendiente de la factura.')
    FROM documents d WHERE d.id = NEW.document_id
      AND NEW.amount_cents + (SELECT TOTAL(amount_cents) FROM payments WHERE document_id = d.id)
          > CAST(round(d.total * 100) AS INTEGER);
END;

-- Payments are kept as they were taken: a wrong one is deleted and taken again.
CREATE TRIGGER payments_no_update BEFORE UPDATE ON payments
BEGIN
    SELECT RAISE(ABORT, 'Un cobro registrado no se modifica; se puede borrar y registrar de nuevo.');
END;

-- The payment that completes an invoice makes it paid on its day.
CREATE TRIGGER payments_complete_invoice AFTER INSERT ON payments
WHEN (SELECT TOTAL(amount_cents) FROM payments WHERE document_id = NEW.document_id)
     >= (SELECT CAST(round(total * 100) AS INTEGER) FROM documents WHERE id = NEW.document_id)
BEGIN
    UPDATE documents SET status = 'paid', paid_date = NEW.paid_on, updated_at = datetime('now')
    WHERE id = NEW.document_id;
END;

-- Deleting a payment of a paid invoice that no longer reaches its total makes it sent again.
CREATE TRIGGER payments_reopen_invoice AFTER DELETE ON payments
WHEN (SELECT TOTAL(amount_cents) FROM payments WHERE document_id = OLD.document_id)
     < (SELECT CAST(round(total * 100) AS INTEGER) FROM documents WHERE id = OLD.document_id)
BEGIN
    UPDATE documents SET status = 'sent', paid_date = NULL, updated_at = datetime('now')
    WHERE id = OLD.document_id AND status = 'paid';
END;
