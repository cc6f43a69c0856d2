-- TALLIO Local-First — initial schema (v1)
-- Applied by the SQL service's migrations on the first load of sqlite:app_data.db

PRAGMA foreign_keys = ON;

CREATE TABLE IF NOT EXISTS company_settings (
  id              INTEGER PRIMARY KEY CHECK (id = 1),
  company_name    TEXT    NOT NULL DEFAULT '',
  logo_path       TEXT,
  tax_name        TEXT    NOT NULL DEFAULT 'IVA',
  tax_rate        REAL    NOT NULL DEFAULT 21,
  currency_code   TEXT    NOT NULL DEFAULT 'EUR',
  currency_symbol TEXT    NOT NULL DEFAULT '€',
  tax_id_label    TEXT    NOT NULL DEFAULT 'NIF',
  tax_id_value    TEXT    NOT NULL DEFAULT '',
  address         TEXT,
  email           TEXT,
  phone           TEXT,
  default_irpf    REAL    NOT NULL DEFAULT 0,
  invoice_prefix  TEXT    NOT NULL DEFAULT 'F-',
  quote_prefix    TEXT    NOT NULL DEFAULT 'P-',
  next_invoice_no INTEGER NOT NULL DEFAULT 1,
  next_quote_no   INTEGER NOT NULL DEFAULT 1,
  updated_at      TEXT    NOT NULL DEFAULT (datetime('now'))
);

INSERT OR IGNORE INTO company_settings (id, company_name, updated_at)
VALUES (1, '', datetime('now'));

CREATE TABLE IF NOT EXISTS app_prefs (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

INSERT OR IGNORE INTO app_prefs (key, value) VALUES ('locale', 'es');
INSERT OR IGNORE INTO app_prefs (key, value) VALUES ('theme', 'light');

CREATE TABLE IF NOT EXISTS clients (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  name       TEXT NOT NULL,
  tax_id     TEXT,
  address    TEXT,
  email      TEXT,
  phone      TEXT,
  notes      TEXT,
  created_at TEXT NOT NULL DEFAULT (datetime('now')),
  updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE TABLE IF NOT EXISTS documents (
  id              INTEGER PRIMARY KEY AUTOINCREMENT,
  type            TEXT    NOT NULL CHECK (type IN ('invoice', 'quote')),
  number          TEXT    NOT NULL,
  status          TEXT    NOT NULL DEFAULT 'draft',
  client_id       INTEGER REFERENCES clients(id),
  issue_date      TEXT    NOT NULL,
  due_date        TEXT,
  currency_symbol TEXT    NOT NULL,
  tax_name        TEXT    NOT NULL,
  tax_rate        REAL    NOT NULL,
  irpf_rate       REAL    NOT NULL DEFAULT 0,
  notes           TEXT,
  subtotal        REAL    NOT NULL DEFAULT 0,
  tax_amount      REAL    NOT NULL DEFAULT 0,
  irpf_amount     REAL    NOT NULL DEFAULT 0,
  total           REAL    NOT NULL DEFAULT 0,
  created_at      TEXT    NOT NULL DEFAULT (datetime('now')),
  updated_at      TEXT    NOT NULL DEFAULT (datetime('now')),
  UNIQUE(type, number)
);

CREATE TABLE IF NOT EXISTS document_items (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id INTEGER NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  position    INTEGER NOT NULL,
  concept     TEXT    NOT NULL,
  qty         REAL    NOT NULL DEFAULT 1,
  unit_price  REAL    NOT NULL DEFAULT 0,
  line_total  REAL    NOT NULL DEFAULT 0
);

CREATE INDEX IF NOT EXISTS idx_documents_client ON documents(client_id);
CREATE INDEX IF NOT EXISTS idx_documents_type_date ON documents(type, issue_date);
CREATE INDEX IF NOT EXISTS idx_items_document ON document_items(document_id);
