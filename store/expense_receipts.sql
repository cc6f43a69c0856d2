-- TALLIO Local — the receipts of expenses
-- Applied once by the SQL service's migrations, inside one transaction.
--
-- A receipt's bytes live in the receipts folder beside the database, in a file named by their SHA-256
-- and the type read from their content (`stored_name`, e.g. "<64 hex digits>.pdf"): one file however
-- many expenses link to it. A row links one expense to one such file and keeps the name the file had
-- when it was attached; an expense holds a file once. Deleting an expense removes its links.
CREATE TABLE expense_receipts (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  expense_id    INTEGER NOT NULL REFERENCES expenses(id) ON DELETE CASCADE,
  stored_name   TEXT    NOT NULL CHECK (length(stored_name) BETWEEN 68 AND 70
                  AND substr(stored_name, 1, 64) NOT GLOB '*[^0-9a-f]*'
                  AND substr(stored_name, 65) IN ('.pdf', '.png', '.jpg', '.webp', '.gif', '.xml')),
  original_name TEXT    NOT NULL CHECK (trim(original_name) <> ''),
  content_type  TEXT    NOT NULL CHECK (content_type IN ('application/pdf', 'image/png', 'image/jpeg',
                  'image/webp', 'image/gif', 'application/xml')),
  size          INTEGER NOT NULL CHECK (size > 0),
  attached_at   TEXT    NOT NULL DEFAULT (datetime('now'))
);

CREATE UNIQUE INDEX idx_expense_receipts_expense ON expense_receipts(expense_id, stored_name);
CREATE INDEX idx_expense_receipts_file ON expense_receipts(stored_name);
