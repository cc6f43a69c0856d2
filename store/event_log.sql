-- TALLIO Local — the event log of a system that keeps its invoice records on this machine
-- Applied once by the SQL service's migrations, inside one transaction, after signed_records.sql.
--
-- One row per event (the agency's RegistroEvento): its type, when it was made, the fingerprint of the
-- event before it (its own chain, apart from the invoice records' chains), the text its fingerprint is
-- the SHA-256 of, and its XML document, signed with the user's certificate or, while that is allowed,
-- unsigned. An event is written in the same write group as what it reports and never changes.
CREATE TABLE record_events (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    event_type    TEXT    NOT NULL CHECK (event_type IN ('01', '02', '03', '04', '05', '06', '07', '08', '09',
                                                         '10', '90')),
    issuer_tax_id TEXT    NOT NULL,
    generated_at  TEXT    NOT NULL,
    previous_hash TEXT    NOT NULL,
    hash_input    TEXT    NOT NULL,
    hash          TEXT    NOT NULL CHECK (length(hash) = 64),
    xml           TEXT    NOT NULL CHECK (typeof(xml) = 'text' AND length(xml) > 0),
    signed        INTEGER NOT NULL CHECK (signed IN (0, 1)),
    signer        TEXT    CHECK ((signed = 1) = (signer IS NOT NULL)),
    signer_tax_id TEXT
);

CREATE TRIGGER record_events_no_update BEFORE UPDATE ON record_events
BEGIN
    SELECT RAISE(ABORT, 'Los registros de evento no se pueden modificar.');
END;

CREATE TRIGGER record_events_no_delete BEFORE DELETE ON record_events
BEGIN
    SELECT RAISE(ABORT, 'Los registros de evento no se pueden borrar.');
END;
