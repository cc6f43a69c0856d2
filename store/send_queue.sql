-- TALLIO Local — the records' way to the tax agency
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- Every record made while the records are sent to the agency waits here, in the order it was made
-- (record_id), until an answer settles it. `late` marks a record that a failed send held back: it goes
-- out with the message's Incidencia = 'S'. `correction` asks for the record to be sent again as a
-- correction: 'subsanacion' after "AceptadoConErrores", 'rechazo_previo' after "Incorrecto".
CREATE TABLE send_answers (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    received_at   TEXT    NOT NULL,
    csv           TEXT,
    status        TEXT    CHECK (status IS NULL OR status IN ('Correcto', 'ParcialmenteCorrecto', 'Incorrecto')),
    wait_seconds  INTEGER CHECK (wait_seconds IS NULL OR wait_seconds >= 0),
    fault         TEXT,
    xml           TEXT    NOT NULL
);

CREATE TABLE send_queue (
    record_id         INTEGER PRIMARY KEY REFERENCES invoice_records(id),
    state             TEXT    NOT NULL DEFAULT 'pending'
                      CHECK (state IN ('pending', 'accepted', 'accepted_with_errors', 'rejected',
                                       'duplicate_accepted')),
    late              INTEGER NOT NULL DEFAULT 0 CHECK (late IN (0, 1)),
    correction        TEXT    CHECK (correction IS NULL OR correction IN ('subsanacion', 'rechazo_previo')),
    attempts          INTEGER NOT NULL DEFAULT 0 CHECK (attempts >= 0),
    next_attempt_at   TEXT,
    last_error        TEXT,
    answer_id         INTEGER REFERENCES send_answers(id),
    record_state      TEXT    CHECK (record_state IS NULL
                                     OR record_state IN ('Correcto', 'AceptadoConErrores', 'Incorrecto')),
    error_code        INTEGER,
    error_description TEXT,
    queued_at         TEXT    NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);

CREATE INDEX send_queue_pending ON send_queue (record_id) WHERE state = 'pending';
