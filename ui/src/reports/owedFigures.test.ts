import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clientTotals } from "../clients";
import { countDocuments, receivables, registerPayment } from "../documents";
import { NO_FILTERS } from "../domain/documentFilters";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { loadPaymentReport } from "./paymentReport";

let sql: SqliteService;
let client: number;
const TODAY = "2025-03-15";

/**
 * One client's invoices of the first quarter of 2025, some partly paid. By hand, what each still owes
 * on 15 March: F-1 121,00 − 50,00 − 20,50 = 50,50 (due 9 February); F-2 242,12 − 0,12 = 242,00 (no
 * due date, issued 1 March); F-3 100,10 (no due date, issued 20 January); F-5 60,60 − 10,10 = 50,50
 * (due 1 April); F-4, paid before payments were kept, and F-6, paid in two payments, owe nothing.
 */
async function addFixture() {
  client = Number(
    sql.db.prepare("INSERT INTO clients (name) VALUES ('Ana García')").run().lastInsertRowid,
  );
  const insert = sql.db.prepare(
    `INSERT INTO documents (type, number, status, client_id, issue_date, due_date, currency_symbol,
       tax_name, tax_rate, total, paid_date) VALUES (?, ?, ?, ?, ?, ?, '€', 'IVA', 21, ?, ?)`,
  );
  const add = (
    number: string,
    status: string,
    issue: string,
    due: string | null,
    total: number,
    type = "invoice",
  ) => Number(insert.run(type, number, status, client, issue, due, total, null).lastInsertRowid);
  const f1 = add("F-1", "sent", "2025-01-10", "2025-02-09", 121);
  const f2 = add("F-2", "sent", "2025-03-01", null, 242.12);
  add("F-3", "sent", "2025-01-20", "", 100.1);
  add("F-4", "paid", "2025-01-05", null, 300);
  const f5 = add("F-5", "sent", "2025-02-01", "2025-04-01", 60.6);
  const f6 = add("F-6", "sent", "2025-02-10", "2025-02-20", 33.33);
  add("P-1", "sent", "2025-01-02", "2025-01-10", 999, "quote");
  const pay = (id: number, day: string, amountCents: number) =>
    registerPayment(id, { day, amountCents, method: "transfer", note: "" });
  await pay(f1, "2025-02-01", 5000);
  await pay(f1, "2025-03-01", 2050);
  await pay(f2, "2025-03-02", 12);
  await pay(f5, "2025-02-02", 1010);
  await pay(f6, "2025-02-11", 1111);
  await pay(f6, "2025-03-10", 2222);
}

beforeEach(async () => {
  sql = createSqliteService();
  installFakeHost(sql.handlers);
  await addFixture();
});
afterEach(() => removeFakeHost());

describe("what invoices still owe, net of their payments, on every screen", () => {
  it.each([
    // Payment days, overdue invoices and what they owe.
    { days: null, overdue: 1, overdueOwed: 50.5 },
    { days: 30, overdue: 2, overdueOwed: 150.6 },
    { days: 10, overdue: 3, overdueOwed: 392.6 },
  ])(
    "with payment days $days: $overdue overdue owing $overdueOwed",
    async ({ days, overdue, overdueOwed }) => {
      sql.db.prepare("UPDATE payment_details SET due_days = ? WHERE id = 1").run(days);

      expect(await receivables(TODAY)).toEqual({
        pending: [{ currency_symbol: "€", amount: 443.1 }],
        overdueCount: overdue,
        overdue: [{ currency_symbol: "€", amount: overdueOwed }],
        paidThisYear: [{ currency_symbol: "€", amount: 33.33 }],
      });
      const listed = await countDocuments({ ...NO_FILTERS, status: "overdue" }, TODAY);
      expect(listed.matching).toBe(overdue);
      const [totals] = await clientTotals(client, 2025);
      expect(totals?.outstanding).toBe(443.1);
      expect(totals?.invoiced).toBeCloseTo(857.15, 9);
      expect(await loadPaymentReport({ year: 2025, quarter: 1 })).toEqual([
        {
          currencySymbol: "€",
          paid: { invoices: 2, total: 333.33 },
          unpaid: { invoices: 4, total: 443.1 },
          collected: { invoices: 1, total: 33.33 },
        },
      ]);
    },
  );
});
