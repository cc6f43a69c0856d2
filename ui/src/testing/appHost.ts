/**
 * The desktop host as the screens see it in tests: the SQL service over a real in-memory SQLite
 * database, `get_company_settings` and the verifiable-invoice commands over that same database, and
 * the certificate's and the record mode's commands in memory.
 */
import { installFakeHost, type CommandHandler, type FakeHost } from "./fakeHost";
import { createSqliteService, type SqliteService } from "./sqliteService";
import { sendingHandlers, sendingState, type SendingState } from "./sendingHost";
import { verifiableHandlers } from "./verifiableHost";

export interface AppHost extends FakeHost {
  sql: SqliteService;
  /** The handlers the host answers with, looked up at each call: a test may replace one at any time. */
  handlers: Record<string, CommandHandler>;
  /** Adds a client row directly; gives its id. */
  addClient(name: string, tax_id?: string | null, email?: string | null): number;
  /** Adds a document row (and its lines) directly; gives its id. */
  addDocument(row: Partial<StoredDocument> & { number: string }, lines?: StoredLine[]): number;
  /** Changes columns of the settings row. */
  setSettings(values: Record<string, string | number | null>): void;
  /** The kept certificate and the record mode, as the host's commands answer them. */
  sending: SendingState;
}

export interface StoredDocument {
  type: string;
  number: string;
  status: string;
  client_id: number | null;
  issue_date: string;
  total: number;
  currency_symbol: string;
  tax_name: string;
  tax_rate: number;
}

export type StoredLine = [concept: string, qty: number, unitPrice: number];

export function installAppHost(overrides: Record<string, CommandHandler> = {}): AppHost {
  const sql = createSqliteService();
  const sending = sendingState();
  const handlers: Record<string, CommandHandler> = {
    get_company_settings: () => {
      const row = sql.db.prepare("SELECT * FROM company_settings WHERE id = 1").get() as
        Record<string, unknown> | undefined;
      if (!row) return null;
      const { id: _id, updated_at: _updated, ...settings } = row;
      return settings;
    },
    ...sql.handlers,
    ...verifiableHandlers(sql.db),
    ...sendingHandlers(sending),
    ...overrides,
  };
  const fake = installFakeHost(handlers);

  return {
    ...fake,
    sql,
    handlers,
    sending,
    addClient(name, tax_id = null, email = null) {
      const result = sql.db
        .prepare("INSERT INTO clients (name, tax_id, email) VALUES (?, ?, ?)")
        .run(name, tax_id, email);
      return Number(result.lastInsertRowid);
    },
    addDocument(row, lines = []) {
      const doc: StoredDocument = {
        type: "invoice",
        status: "draft",
        client_id: null,
        issue_date: "2025-03-05",
        total: 0,
        currency_symbol: "€",
        tax_name: "IVA",
        tax_rate: 21,
        ...row,
      };
      const result = sql.db
        .prepare(
          `INSERT INTO documents (type, number, status, client_id, issue_date, total, currency_symbol, tax_name, tax_rate)
           VALUES (@type, @number, @status, @client_id, @issue_date, @total, @currency_symbol, @tax_name, @tax_rate)`,
        )
        .run(doc);
      const id = Number(result.lastInsertRowid);
      const insertLine = sql.db.prepare(
        `INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total)
         VALUES (?, ?, ?, ?, ?, ?)`,
      );
      lines.forEach(([concept, qty, unitPrice], position) =>
        insertLine.run(id, position, concept, qty, unitPrice, qty * unitPrice),
      );
      return id;
    },
    setSettings(values) {
      const columns = Object.keys(values);
      sql.db
        .prepare(
          `UPDATE company_settings SET ${columns.map((column) => `${column} = @${column}`).join(", ")} WHERE id = 1`,
        )
        .run(values);
    },
  };
}
