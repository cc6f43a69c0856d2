/**
 * A real SQLite database behind handlers that speak the SQL service's commands as the host does:
 * "$1" … "$n" placeholders, [rowsAffected, lastInsertId] from execute, rows from select, and failures
 * as the engine's message.
 */
import Database from "better-sqlite3";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { DATABASE_ADDRESS, type SqlValue } from "../bridge/sql";
import type { CommandHandler } from "./fakeHost";

/** The program's migration scripts, in the order the host applies them. */
export const MIGRATIONS = [
  "schema.sql",
  "document_life.sql",
  "payment_details.sql",
  "list_indexes.sql",
  "verifiable_invoices.sql",
  "search_keys.sql",
  "receivables_index.sql",
  "issued_invoices.sql",
  "expenses.sql",
  "expense_sums_index.sql",
  "chain_anchor.sql",
  "expense_registered_index.sql",
  "invoice_terms.sql",
  "catalogue.sql",
  "record_mode.sql",
  "send_queue.sql",
  "client_public_administration.sql",
  "payments.sql",
  "recurring.sql",
  "expense_receipts.sql",
].map((name) => readFileSync(resolve(import.meta.dirname, "../../../store", name), "utf8"));

/**
 * The host registers fold_text on its connection (ICU: case folded, combining marks dropped); this is
 * the same rule for the test database.
 */
function foldText(value: string | number | bigint | null): string | null {
  if (value === null) return null;
  return String(value)
    .toLowerCase()
    .normalize("NFD")
    .replace(/\p{Mn}/gu, "");
}

export interface SqliteService {
  /** The database itself, for arranging and inspecting data directly. */
  db: Database.Database;
  /** Handlers for "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select" and "plugin:sql|batch". */
  handlers: Record<string, CommandHandler>;
  /** The statements sent through execute, select and batch, in order. */
  statements: string[];
  /** The statements sent through select with their values, in order. */
  selects: { query: string; values: SqlValue[] }[];
}

/** Binds values[k-1] to "$k". */
function parameters(values: SqlValue[]): Record<string, SqlValue> {
  return Object.fromEntries(values.map((value, index) => [String(index + 1), value]));
}

export function createSqliteService(): SqliteService {
  const db = new Database(":memory:");
  db.function("fold_text", { deterministic: true }, foldText);
  for (const script of MIGRATIONS) db.exec(script);
  db.pragma("foreign_keys = ON");
  const statements: string[] = [];
  const selects: { query: string; values: SqlValue[] }[] = [];

  function prepare(args: Record<string, unknown>) {
    if (args.db !== DATABASE_ADDRESS) throw new Error(`database ${String(args.db)} is not loaded`);
    if (!Array.isArray(args.values)) throw new Error("invalid args `values`: expected a list");
    const query = String(args.query);
    statements.push(query);
    const values = args.values as SqlValue[];
    const statement = db.prepare(query);
    return { statement, bound: values.length > 0 ? [parameters(values)] : [] };
  }

  /** The values with each {lastInsertIdOf: k} replaced by the row id statement k inserted. */
  function resolve(values: unknown[], inserted: (number | null)[]): SqlValue[] {
    return values.map((value, index) => {
      if (typeof value !== "object" || value === null || !("lastInsertIdOf" in value))
        return value as SqlValue;
      const id = inserted[Number(value.lastInsertIdOf)];
      if (!id) throw new Error(`value ${index + 1} refers to a statement that inserted no row`);
      return id;
    });
  }

  /** A batch as the host runs it: one write group, all or nothing, failures named by statement. */
  function batch(args: Record<string, unknown>) {
    const list = args.statements as { query: string; values: unknown[]; select: boolean }[];
    const inserted: (number | null)[] = [];
    const run = db.transaction(() =>
      list.map((one, index) => {
        try {
          const values = resolve(one.values, inserted);
          const { statement, bound } = prepare({ db: args.db, query: one.query, values });
          if (one.select) {
            selects.push({ query: one.query, values });
            inserted.push(null);
            return statement.all(...bound);
          }
          const result = statement.run(...bound);
          // The engine's last row id outlives the statement that set it: only an insert's counts.
          const id =
            /^\s*INSERT/i.test(one.query) && result.changes > 0 ? result.lastInsertRowid : 0;
          inserted.push(Number(id));
          return [result.changes, Number(id)];
        } catch (failure) {
          throw new Error(`statements[${index}]: ${(failure as Error).message}`);
        }
      }),
    );
    return run.immediate();
  }

  return {
    db,
    statements,
    selects,
    handlers: {
      "plugin:sql|load": (args) => String(args.db),
      "plugin:sql|execute": (args) => {
        const { statement, bound } = prepare(args);
        const result = statement.run(...bound);
        return [result.changes, Number(result.lastInsertRowid)];
      },
      "plugin:sql|select": (args) => {
        const { statement, bound } = prepare(args);
        selects.push({ query: String(args.query), values: args.values as SqlValue[] });
        return statement.all(...bound);
      },
      "plugin:sql|batch": batch,
    },
  };
}
