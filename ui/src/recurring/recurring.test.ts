import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { getDatabase } from "../bridge/sql";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { generateDue } from "./generate";
import { occurrenceWrites } from "./occurrenceWrites";
import { dueOccurrences, nextOccurrence, occurrenceDate } from "./schedule";
import { createSeries, endSeries, listSeries, setPaused } from "./series";

describe("the days of a series", () => {
  it("keeps the first day's day of the month over 14 months from 31 January, on short months' last day", () => {
    const days = Array.from({ length: 14 }, (_, index) =>
      occurrenceDate("2024-01-31", "month", index),
    );
    expect(days).toEqual([
      "2024-01-31",
      "2024-02-29",
      "2024-03-31",
      "2024-04-30",
      "2024-05-31",
      "2024-06-30",
      "2024-07-31",
      "2024-08-31",
      "2024-09-30",
      "2024-10-31",
      "2024-11-30",
      "2024-12-31",
      "2025-01-31",
      "2025-02-28",
    ]);
  });

  it.each([
    ["quarter", "2025-11-30", 1, "2026-02-28"],
    ["quarter", "2025-11-30", 2, "2026-05-30"],
    ["year", "2024-02-29", 1, "2025-02-28"],
    ["year", "2024-02-29", 4, "2028-02-29"],
    ["month", "2025-12-15", 1, "2026-01-15"],
  ] as const)("every %s from %s, occurrence %i falls on %s", (frequency, start, index, day) => {
    expect(occurrenceDate(start, frequency, index)).toBe(day);
  });

  it("stops at the last day or after the number of invoices", () => {
    const monthly = { frequency: "month", starts_on: "2025-01-31" } as const;
    const until = { ...monthly, ends_on: "2025-03-30", max_count: null };
    expect(dueOccurrences(until, 0, "2025-12-31").map((o) => o.day)).toEqual([
      "2025-01-31",
      "2025-02-28",
    ]);
    expect(nextOccurrence(until, 2)).toBeNull();
    const counted = { ...monthly, ends_on: null, max_count: 3 };
    expect(dueOccurrences(counted, 1, "2025-12-31").map((o) => o.index)).toEqual([1, 2]);
    expect(nextOccurrence(counted, 3)).toBeNull();
    expect(dueOccurrences(counted, 0, "2025-01-30")).toEqual([]);
  });
});

describe("making a series' drafts", () => {
  let sql: SqliteService;
  let template: number;

  beforeEach(() => {
    sql = createSqliteService();
    installFakeHost(sql.handlers);
    sql.db.prepare("UPDATE company_settings SET invoice_prefix = 'F-', next_invoice_no = 7").run();
    const client = sql.db
      .prepare("INSERT INTO clients (name) VALUES ('Ana')")
      .run().lastInsertRowid;
    template = Number(
      sql.db
        .prepare(
          `INSERT INTO documents (type, number, status, client_id, issue_date, currency_symbol, tax_name,
             tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total)
           VALUES ('invoice', 'F-6', 'sent', ?, '2025-01-05', '€', 'IVA', 21, 15, 'Cuota', 100, 21, 15, 106)`,
        )
        .run(client).lastInsertRowid,
    );
    const line = sql.db.prepare(
      "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) VALUES (?, ?, ?, ?, ?, ?)",
    );
    line.run(template, 0, "Mantenimiento", 1, 80, 80);
    line.run(template, 1, "Hosting", 2, 10, 20);
  });
  afterEach(() => removeFakeHost());

  const drafts = () =>
    sql.db
      .prepare(
        `SELECT d.number, d.status, d.issue_date, d.due_date, d.total, d.notes, o.occurrence,
           (SELECT group_concat(concept || ' ' || qty || 'x' || unit_price, ', ') FROM document_items i
            WHERE i.document_id = d.id) AS lines
         FROM recurring_occurrences o JOIN documents d ON d.id = o.document_id ORDER BY o.occurrence`,
      )
      .all();

  it("makes each due occurrence once, as a draft copy of the template under the next free number", async () => {
    sql.db.prepare("UPDATE payment_details SET due_days = 30").run();
    // A number typed by hand is passed over.
    sql.db
      .prepare(
        `INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate)
         VALUES ('invoice', 'F-8', 'draft', '2025-01-01', '€', 'IVA', 21)`,
      )
      .run();
    await createSeries(template, {
      frequency: "month",
      starts_on: "2025-01-31",
      ends_on: null,
      max_count: null,
    });
    expect(await generateDue("2025-03-30")).toBe(2);
    expect(await generateDue("2025-03-30")).toBe(0);
    expect(await generateDue("2025-03-31")).toBe(1);
    const lines = "Mantenimiento 1.0x80.0, Hosting 2.0x10.0";
    const common = { status: "draft", total: 106, notes: "Cuota", lines };
    expect(drafts()).toEqual([
      { ...common, number: "F-7", issue_date: "2025-01-31", due_date: "2025-03-02", occurrence: 0 },
      { ...common, number: "F-9", issue_date: "2025-02-28", due_date: "2025-03-30", occurrence: 1 },
      {
        ...common,
        number: "F-10",
        issue_date: "2025-03-31",
        due_date: "2025-04-30",
        occurrence: 2,
      },
    ]);
    expect(sql.db.prepare("SELECT next_invoice_no FROM company_settings").get()).toEqual({
      next_invoice_no: 11,
    });
    const [listed] = await listSeries();
    expect(listed).toMatchObject({ made: 3, template_number: "F-6", client_name: "Ana" });
  });

  it("refuses an occurrence made already or out of order, writing nothing", async () => {
    const id = await createSeries(template, {
      frequency: "year",
      starts_on: "2025-01-05",
      ends_on: null,
      max_count: 2,
    });
    await generateDue("2025-06-01");
    const documents = () => sql.db.prepare("SELECT count(*) AS n FROM documents").get();
    const before = documents();
    const db = await getDatabase();
    for (const index of [0, 2]) {
      await expect(db.batch(occurrenceWrites(id, template, index, "2026-01-05"))).rejects.toThrow(
        "en orden, una sola vez cada una",
      );
    }
    expect(documents()).toEqual(before);
    expect(await generateDue("2030-01-01")).toBe(1);
    expect(drafts().map((row) => (row as { occurrence: number }).occurrence)).toEqual([0, 1]);
  });

  it("makes nothing while paused or once ended, and catches up when resumed", async () => {
    const id = await createSeries(template, {
      frequency: "quarter",
      starts_on: "2025-01-05",
      ends_on: null,
      max_count: null,
    });
    await setPaused(id, true);
    expect(await generateDue("2025-07-10")).toBe(0);
    await setPaused(id, false);
    expect(await generateDue("2025-07-10")).toBe(3);
    await endSeries(id);
    expect(await generateDue("2026-07-10")).toBe(0);
  });
});
