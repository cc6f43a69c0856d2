import { getDatabase, type SqlValue } from "../bridge/sql";
import type { DocumentFilters } from "../domain/documentFilters";
import { LIST_ORDER, SUMMARY_SELECT } from "./repository";
import { pastDue } from "../bridge/owedSql";
import type { DocumentSummary } from "../domain/document";

/** Where a page of the list ends: the last row shown. The next page starts after it, in list order. */
export interface ListCursor {
  issue_date: string;
  id: number;
}

export interface ListPage {
  /** Rows after this one (none: from the start). */
  after?: ListCursor;
  /** At most this many rows (none: every matching row). */
  limit?: number;
}

/**
 * The WHERE clause of the filters: fixed texts with numbered placeholders, every value bound. The
 * search text is folded by the host's fold_text and looked for in the stored search keys (each number
 * and client name folded the same way when it was written), so case and accents do not count and no
 * row is folded again; it is found with instr, so "%" and "_" are ordinary characters.
 */
function filterClause(filters: DocumentFilters, today: string, page: ListPage = {}) {
  const values: SqlValue[] = [];
  const bind = (value: SqlValue) => {
    values.push(value);
    return `$${values.length}`;
  };
  const conditions: string[] = [];

  const text = filters.text.trim();
  if (text !== "") {
    const folded = `fold_text(${bind(text)})`;
    conditions.push(
      `(instr(d.number_key, ${folded}) > 0 OR d.client_id IN (SELECT id FROM clients WHERE instr(name_key, ${folded}) > 0))`,
    );
  }
  if (filters.type !== "") conditions.push(`d.type = ${bind(filters.type)}`);
  if (filters.status === "draft") {
    // Any status other than the three known ones shows, and so filters, as a draft.
    conditions.push("d.status NOT IN ('sent', 'paid', 'cancelled')");
  } else if (filters.status === "overdue") {
    conditions.push(`d.status = 'sent' AND d.type = 'invoice' AND ${pastDue(bind(today))}`);
  } else if (filters.status !== "") {
    conditions.push(`d.status = ${bind(filters.status)}`);
  }
  const dateColumn = filters.dates === "paid" ? "d.paid_date" : "d.issue_date";
  if (filters.from !== "") conditions.push(`${dateColumn} >= ${bind(filters.from)}`);
  if (filters.to !== "") conditions.push(`${dateColumn} <= ${bind(filters.to)}`);
  if (page.after) {
    const date = bind(page.after.issue_date);
    conditions.push(
      `(d.issue_date < ${date} OR (d.issue_date = ${date} AND d.id < ${bind(page.after.id)}))`,
    );
  }

  const where = conditions.length > 0 ? `\nWHERE ${conditions.join("\n  AND ")}` : "";
  return { where, values, bind };
}

/** The statement and values of one page of the filtered list, in list order. */
export function documentsQuery(filters: DocumentFilters, today: string, page: ListPage = {}) {
  const { where, values, bind } = filterClause(filters, today, page);
  const limit = page.limit === undefined ? "" : ` LIMIT ${bind(page.limit)}`;
  return { query: `${SUMMARY_SELECT}${where}\n${LIST_ORDER}${limit}`, values };
}

/** The statement and values that count the matching documents and all documents. */
export function countQuery(filters: DocumentFilters, today: string) {
  const { where, values } = filterClause(filters, today);
  return {
    query: `SELECT COUNT(*) AS matching, (SELECT COUNT(*) FROM documents) AS total
FROM documents d${where}`,
    values,
  };
}

/**
 * The documents the filters let through, in list order. `today` (YYYY-MM-DD, the user's day) decides
 * what is overdue. With no filter set this is the whole list, exactly as `listDocuments` reads it.
 */
export async function findDocuments(
  filters: DocumentFilters,
  today: string,
  page: ListPage = {},
): Promise<DocumentSummary[]> {
  const db = await getDatabase();
  const { query, values } = documentsQuery(filters, today, page);
  return db.select<DocumentSummary>(query, values);
}

export interface DocumentCount {
  matching: number;
  total: number;
}

/** How many documents the filters let through, and how many there are. */
export async function countDocuments(
  filters: DocumentFilters,
  today: string,
): Promise<DocumentCount> {
  const db = await getDatabase();
  const { query, values } = countQuery(filters, today);
  const [row] = await db.select<DocumentCount>(query, values);
  return { matching: row?.matching ?? 0, total: row?.total ?? 0 };
}
