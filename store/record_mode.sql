-- TALLIO Local — how invoice records are kept
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- One row: whether the records are kept on this machine ('local', as until now) or sent to the tax
-- agency as they are made ('send'), to which of the agency's environments, and the day the first
-- record was sent: from then the sending mode stays until the end of that year.
CREATE TABLE record_mode (
    id            INTEGER PRIMARY KEY CHECK (id = 1),
    mode          TEXT    NOT NULL DEFAULT 'local' CHECK (mode IN ('local', 'send')),
    environment   TEXT    NOT NULL DEFAULT 'production' CHECK (environment IN ('production', 'test')),
    first_sent_on TEXT    CHECK (first_sent_on IS NULL OR (typeof(first_sent_on) = 'text'
                                 AND first_sent_on GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]')),
    updated_at    TEXT    NOT NULL DEFAULT (datetime('now'))
);

INSERT INTO record_mode (id) VALUES (1);
