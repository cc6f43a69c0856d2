/**
 * A real SQLite database behind handlers that speak the SQL service's commands as the host does:
 * "$1" … "$n" placeholders, [rowsAffected, lastInsertId] from execute, rows from select, and failures
 * as the engine's message.
 */
import Database from "better-sqlite3";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { DATABASE_ADDRESS, type SqlValue } from "../store/sql";
import type { CommandHandler } from "./fakeHost";

const schema = readFileSync(resolve(import.meta.dirname, "../../../store/schema.sql"), "utf8");

export interface SqliteService {
  /** The database itself, for arranging and inspecting data directly. */
  db: Database.Database;
  /** Handlers for "plugin:sql|load", "plugin:sql|execute" and "plugin:sql|select". */
  handlers: Record<string, CommandHandler>;
  /** The statements sent through execute and select, in order. */
  statements: string[];
}

/** Binds values[k-1] to "$k". */
function parameters(values: SqlValue[]): Record<string, SqlValue> {
  return Object.fromEntries(values.map((value, index) => [String(index + 1), value]));
}

export function createSqliteService(): SqliteService {
  const db = new Database(":memory:");
  db.exec(schema);
  db.pragma("foreign_keys = ON");
  const statements: string[] = [];

  function prepare(args: Record<string, unknown>) {
    if (args.db !== DATABASE_ADDRESS) throw new Error(`database ${String(args.db)} is not loaded`);
    if (!Array.isArray(args.values)) throw new Error("invalid args `values`: expected a list");
    const query = String(args.query);
    statements.push(query);
    const values = args.values as SqlValue[];
    const statement = db.prepare(query);
    return { statement, bound: values.length > 0 ? [parameters(values)] : [] };
  }

  return {
    db,
    statements,
    handlers: {
      "plugin:sql|load": (args) => String(args.db),
      "plugin:sql|execute": (args) => {
        const { statement, bound } = prepare(args);
        const result = statement.run(...bound);
        return [result.changes, Number(result.lastInsertRowid)];
      },
      "plugin:sql|select": (args) => {
        const { statement, bound } = prepare(args);
        return statement.all(...bound);
      },
    },
  };
}
