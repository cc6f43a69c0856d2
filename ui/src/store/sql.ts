import { invoke } from "./host";

/** The only kinds of values the page binds to statement placeholders. */
export type SqlValue = string | number | null;

export interface ExecuteResult {
  rowsAffected: number;
  /** Row id of the row an insert created; 0 when the service has none. */
  lastInsertId: number;
}

/**
 * One database held open by the host's SQL service. Statements use numbered placeholders
 * "$1" … "$n"; "$k" takes the k-th element of `values`. Failures reject with the service's message,
 * unchanged.
 */
export class SqlChannel {
  private constructor(readonly path: string) {}

  static async load(address: string): Promise<SqlChannel> {
    const path = await invoke<string>("plugin:sql|load", { db: address });
    return new SqlChannel(path);
  }

  async execute(query: string, values: SqlValue[] = []): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>("plugin:sql|execute", {
      db: this.path,
      query,
      values,
    });
    return { rowsAffected, lastInsertId };
  }

  select<Row>(query: string, values: SqlValue[] = []): Promise<Row[]> {
    return invoke<Row[]>("plugin:sql|select", { db: this.path, query, values });
  }
}

export const DATABASE_ADDRESS = "sqlite:app_data.db";

let opening: Promise<SqlChannel> | undefined;

/**
 * The page's one connection. The first call starts the opening and every caller, also those that
 * arrive while it is under way, waits on that same opening. A failed opening is kept: later calls fail
 * with the same message until the page is loaded again.
 */
export function getDatabase(): Promise<SqlChannel> {
  opening ??= SqlChannel.load(DATABASE_ADDRESS);
  return opening;
}

/** Opens the database and proves the settings table can be read (start-up's database step). */
export async function probeCompanyName(): Promise<{ ok: true; company_name: string }> {
  const db = await getDatabase();
  const rows = await db.select<{ company_name: string | null }>(
    "SELECT company_name FROM company_settings WHERE id = 1",
  );
  return { ok: true, company_name: rows[0]?.company_name ?? "" };
}
