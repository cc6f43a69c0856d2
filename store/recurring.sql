-- TALLIO Local — recurring invoices
-- Applied once by the SQL service's migrations, inside one transaction.

-- A series repeats an invoice (its template: client, lines, rates, notes) every month, quarter or
-- year from a first day, until a last day or a number of invoices when one is set. Each occurrence
-- falls on the first day's day of the month, or on the month's last day when the month is shorter.
CREATE TABLE recurring_series (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    template_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
    frequency   TEXT    NOT NULL CHECK (frequency IN ('month', 'quarter', 'year')),
    starts_on   TEXT    NOT NULL CHECK (typeof(starts_on) = 'text' AND date(starts_on) IS starts_on),
    ends_on     TEXT    CHECK (ends_on IS NULL OR (typeof(ends_on) = 'text' AND date(ends_on) IS ends_on
                                                  AND ends_on >= starts_on)),
    max_count   INTEGER CHECK (max_count IS NULL OR (typeof(max_count) = 'integer' AND max_count >= 1)),
    paused      INTEGER NOT NULL DEFAULT 0 CHECK (paused IN (0, 1)),
    ended       INTEGER NOT NULL DEFAULT 0 CHECK (ended IN (0, 1)),
    created_at  TEXT    NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_recurring_series_template ON recurring_series(template_id);

-- The draft invoices a series made, one per occurrence: the key (series, occurrence) makes each at
-- most once, and an occurrence is made only right after the one before it, so none is skipped. The
-- draft may be deleted later; its occurrence stays made.
CREATE TABLE recurring_occurrences (
    series_id   INTEGER NOT NULL REFERENCES recurring_series(id) ON DELETE CASCADE,
    occurrence  INTEGER NOT NULL CHECK (typeof(occurrence) = 'integer' AND occurrence >= 0),
    falls_on    TEXT    NOT NULL CHECK (typeof(falls_on) = 'text' AND date(falls_on) IS falls_on),
    document_id INTEGER REFERENCES documents(id) ON DELETE SET NULL,
    created_at  TEXT    NOT NULL DEFAULT (datetime('now')),
    PRIMARY KEY (series_id, occurrence)
);

CREATE INDEX idx_recurring_occurrences_document ON recurring_occurrences(document_id);

CREATE TRIGGER recurring_occurrences_in_order BEFORE INSERT ON recurring_occurrences
WHEN NEW.occurrence <> (SELECT count(*) FROM recurring_occurrences WHERE series_id = NEW.series_id)
BEGIN
    SELECT RAISE(ABORT, 'Las facturas de una serie se crean en orden, una sola vez cada una.');
END;

CREATE TRIGGER recurring_occurrences_no_update BEFORE UPDATE OF series_id, occurrence, falls_on
ON recurring_occurrences
BEGIN
    SELECT RAISE(ABORT, 'Una factura ya creada de una serie no cambia de lugar en ella.');
END;
