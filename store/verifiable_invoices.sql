-- TALLIO Local — verifiable invoices (v5): the switch, rectifying invoices, the records of issued and
-- cancelled invoices chained by their fingerprints, and the lock of issued invoices.

-- One row: whether invoices are registered when issued, and the series of rectifying invoices.
CREATE TABLE IF NOT EXISTS verifiable_settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    enabled INTEGER NOT NULL DEFAULT 0,
    changed_at TEXT,
    rectifying_prefix TEXT NOT NULL DEFAULT 'R-',
    rectifying_next INTEGER NOT NULL DEFAULT 1
);

INSERT OR IGNORE INTO verifiable_settings (id) VALUES (1);

-- A rectifying invoice and the issued invoice it corrects.
CREATE TABLE IF NOT EXISTS invoice_rectifications (
    document_id INTEGER PRIMARY KEY REFERENCES documents(id) ON DELETE CASCADE,
    rectified_document_id INTEGER NOT NULL REFERENCES documents(id)
);

-- Registration ('alta') and cancellation ('anulacion') records. Every value is kept as the literal
-- text that was hashed, so the record can be checked and exported exactly as it was made. A
-- cancellation leaves the invoice type and the totals empty.
CREATE TABLE IF NOT EXISTS invoice_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    document_id INTEGER NOT NULL REFERENCES documents(id),
    kind TEXT NOT NULL CHECK (kind IN ('alta', 'anulacion')),
    issuer_tax_id TEXT NOT NULL,
    number TEXT NOT NULL,
    issue_date TEXT NOT NULL,
    invoice_type TEXT NOT NULL,
    tax_total TEXT NOT NULL,
    grand_total TEXT NOT NULL,
    previous_hash TEXT NOT NULL,
    hash_input TEXT NOT NULL,
    hash TEXT NOT NULL,
    generated_at TEXT NOT NULL,
    snapshot TEXT NOT NULL,
    CHECK (CASE kind WHEN 'alta' THEN invoice_type <> '' AND tax_total <> '' AND grand_total <> ''
                     ELSE invoice_type = '' AND tax_total = '' AND grand_total = '' END)
);

-- One registration and at most one cancellation per document, and one registration per invoice as
-- the tax agency identifies it (issuer, number, date).
CREATE UNIQUE INDEX IF NOT EXISTS idx_invoice_records_alta ON invoice_records(document_id) WHERE kind = 'alta';
CREATE UNIQUE INDEX IF NOT EXISTS idx_invoice_records_anulacion ON invoice_records(document_id)
    WHERE kind = 'anulacion';
CREATE UNIQUE INDEX IF NOT EXISTS idx_invoice_records_invoice ON invoice_records(issuer_tax_id, number, issue_date)
    WHERE kind = 'alta';
-- Each issuer's chain in the order it was made.
CREATE INDEX IF NOT EXISTS idx_invoice_records_chain ON invoice_records(issuer_tax_id, id);

-- Records are only ever added.
CREATE TRIGGER IF NOT EXISTS invoice_records_no_update BEFORE UPDATE ON invoice_records
BEGIN
    SELECT RAISE(ABORT, 'Los registros de facturación no se pueden modificar.');
END;

CREATE TRIGGER IF NOT EXISTS invoice_records_no_delete BEFORE DELETE ON invoice_records
BEGIN
    SELECT RAISE(ABORT, 'Los registros de facturación no se pueden borrar.');
END;

-- An issued invoice keeps what was recorded. Its status, payment day, source quote and time of the
-- last change stay free: sent, paid and cancelled are not part of the record.
CREATE TRIGGER IF NOT EXISTS documents_issued_no_update BEFORE UPDATE ON documents
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = OLD.id AND kind = 'alta')
    AND (NEW.id IS NOT OLD.id OR NEW.type IS NOT OLD.type OR NEW.number IS NOT OLD.number
         OR NEW.client_id IS NOT OLD.client_id OR NEW.issue_date IS NOT OLD.issue_date
         OR NEW.due_date IS NOT OLD.due_date OR NEW.currency_symbol IS NOT OLD.currency_symbol
         OR NEW.tax_name IS NOT OLD.tax_name OR NEW.tax_rate IS NOT OLD.tax_rate
         OR NEW.irpf_rate IS NOT OLD.irpf_rate OR NEW.notes IS NOT OLD.notes
         OR NEW.subtotal IS NOT OLD.subtotal OR NEW.tax_amount IS NOT OLD.tax_amount
         OR NEW.irpf_amount IS NOT OLD.irpf_amount OR NEW.total IS NOT OLD.total
         OR NEW.created_at IS NOT OLD.created_at)
BEGIN
    SELECT RAISE(ABORT, 'Una factura emitida no se puede modificar; se puede anular o rectificar.');
END;

CREATE TRIGGER IF NOT EXISTS documents_issued_no_delete BEFORE DELETE ON documents
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = OLD.id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Una factura emitida no se puede borrar; se puede anular o rectificar.');
END;

CREATE TRIGGER IF NOT EXISTS document_items_issued_no_insert BEFORE INSERT ON document_items
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = NEW.document_id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Las líneas de una factura emitida no se pueden modificar.');
END;

CREATE TRIGGER IF NOT EXISTS document_items_issued_no_update BEFORE UPDATE ON document_items
WHEN EXISTS (SELECT 1 FROM invoice_records
             WHERE document_id IN (OLD.document_id, NEW.document_id) AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Las líneas de una factura emitida no se pueden modificar.');
END;

CREATE TRIGGER IF NOT EXISTS document_items_issued_no_delete BEFORE DELETE ON document_items
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = OLD.document_id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Las líneas de una factura emitida no se pueden modificar.');
END;

-- An issued rectifying invoice keeps the invoice it corrects, and an issued invoice gets no such link.
CREATE TRIGGER IF NOT EXISTS invoice_rectifications_issued_no_insert BEFORE INSERT ON invoice_rectifications
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = NEW.document_id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Una factura emitida no se puede modificar; se puede anular o rectificar.');
END;

CREATE TRIGGER IF NOT EXISTS invoice_rectifications_issued_no_update BEFORE UPDATE ON invoice_rectifications
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = OLD.document_id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Una factura emitida no se puede modificar; se puede anular o rectificar.');
END;

CREATE TRIGGER IF NOT EXISTS invoice_rectifications_issued_no_delete BEFORE DELETE ON invoice_rectifications
WHEN EXISTS (SELECT 1 FROM invoice_records WHERE document_id = OLD.document_id AND kind = 'alta')
BEGIN
    SELECT RAISE(ABORT, 'Una factura emitida no se puede modificar; se puede anular o rectificar.');
END;
