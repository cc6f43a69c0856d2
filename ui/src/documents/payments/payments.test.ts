import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { i18n } from "../../i18n";
import { installFakeHost, removeFakeHost } from "../../testing/fakeHost";
import { createSqliteService, type SqliteService } from "../../testing/sqliteService";
import { markPaid } from "../documentLife";
import { parseCents, paymentAmountProblem, paymentDayProblem } from "./paymentChecks";
import { deletePayment, listPayments, readBalance, registerPayment } from "./payments";

let sql: SqliteService;

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost(sql.handlers);
});
afterEach(() => removeFakeHost());

let numbered = 0;

function invoice(status = "sent", total = 121, type = "invoice") {
  numbered += 1;
  return Number(
    sql.db
      .prepare(
        `INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate, total)
         VALUES (?, ?, ?, '2025-03-10', '€', 'IVA', 21, ?)`,
      )
      .run(type, `F-${numbered}`, status, total).lastInsertRowid,
  );
}

const pay = (id: number, day: string, amountCents: number) =>
  registerPayment(id, { day, amountCents, method: "card", note: " anticipo " });

const state = (id: number) =>
  sql.db.prepare("SELECT status, paid_date FROM documents WHERE id = ?").get(id);

describe("payments on an invoice", () => {
  it("makes the invoice paid on the day of the payment that completes it, and sent again when one is deleted", async () => {
    const id = invoice("sent", 121);
    await pay(id, "2025-03-11", 2100);
    expect(state(id)).toEqual({ status: "sent", paid_date: null });
    expect(await readBalance(id)).toMatchObject({
      total_cents: 12100,
      paid_cents: 2100,
      owed_cents: 10000,
    });
    await pay(id, "2025-04-01", 10000);
    expect(state(id)).toEqual({ status: "paid", paid_date: "2025-04-01" });
    expect(await readBalance(id)).toMatchObject({ paid_cents: 12100, owed_cents: 0 });

    const [first] = await listPayments(id);
    expect(first).toMatchObject({
      paid_on: "2025-03-11",
      amount_cents: 2100,
      method: "card",
      note: "anticipo",
    });
    await deletePayment(first?.id ?? 0);
    expect(state(id)).toEqual({ status: "sent", paid_date: null });
    expect(await readBalance(id)).toMatchObject({ owed_cents: 2100 });
  });

  it("marks paid with one payment of what is left, to the cent", async () => {
    const id = invoice("sent", 100.1);
    await pay(id, "2025-03-12", 3333);
    await expect(markPaid(id, "2025-03-20")).resolves.toBe(true);
    expect(state(id)).toEqual({ status: "paid", paid_date: "2025-03-20" });
    expect((await listPayments(id)).map((p) => [p.paid_on, p.amount_cents, p.method])).toEqual([
      ["2025-03-12", 3333, "card"],
      ["2025-03-20", 6677, "other"],
    ]);
    // An invoice for nothing or less (a rectifying one) is marked paid without a payment.
    const credit = invoice("sent", -50);
    await expect(markPaid(credit, "2025-03-20")).resolves.toBe(true);
    expect(state(credit)).toEqual({ status: "paid", paid_date: "2025-03-20" });
    expect(await listPayments(credit)).toEqual([]);
  });

  it.each([
    ["before the issue day", () => invoice(), "2025-03-09", 100, "anterior a la de la factura"],
    ["over what is owed", () => invoice("sent", 121), "2025-03-10", 12101, "supera lo pendiente"],
    ["of zero", () => invoice(), "2025-03-10", 0, "CHECK constraint failed"],
    ["of less than zero", () => invoice(), "2025-03-10", -5, "CHECK constraint failed"],
    ["on an invoice already paid", () => invoice("paid"), "2025-03-10", 100, "nada pendiente"],
    ["on a cancelled invoice", () => invoice("cancelled"), "2025-03-10", 100, "nada pendiente"],
    [
      "on a quote",
      () => invoice("sent", 121, "quote"),
      "2025-03-10",
      100,
      "Solo se registran cobros",
    ],
    ["on a day that does not exist", () => invoice(), "2025-04-31", 100, "CHECK constraint failed"],
  ])("refuses a payment %s and writes nothing", async (_, make, day, cents, message) => {
    const id = make();
    const before = state(id);
    await expect(pay(id, day, cents)).rejects.toThrow(message);
    expect(sql.db.prepare("SELECT COUNT(*) AS n FROM payments").get()).toEqual({ n: 0 });
    expect(state(id)).toEqual(before);
  });

  it("is refused beyond what is owed after earlier payments, to the cent", async () => {
    const id = invoice("sent", 0.3);
    await pay(id, "2025-03-10", 10);
    await expect(pay(id, "2025-03-10", 21)).rejects.toThrow("supera lo pendiente");
    await pay(id, "2025-03-10", 20);
    expect(state(id)).toMatchObject({ status: "paid" });
  });
});

describe("the payment dialog's checks", () => {
  const t = i18n.getFixedT("es");

  it.each([
    ["125,50", 12550],
    ["125.5", 12550],
    [" 1 000,05 ", 100005],
    [",5", 50],
    ["7", 700],
    ["0", 0],
    ["1,234", null],
    ["1.000,00", null],
    ["-3", null],
    ["abc", null],
    ["", null],
  ])("reads %j as %j cents", (text, cents) => {
    expect(parseCents(text)).toBe(cents);
  });

  it.each([
    [null, 1000, "Indica un importe mayor que cero, con dos decimales como mucho."],
    [0, 1000, "Indica un importe mayor que cero, con dos decimales como mucho."],
    [1001, 1000, "El importe supera lo pendiente de la factura (10,00 €)."],
    [1000, 1000, null],
  ])("an amount of %j cents on an invoice owing %j: %j", (cents, owed, message) => {
    expect(paymentAmountProblem(cents, owed, "€", t, "es")).toBe(message);
  });

  it.each([
    ["", "Indica la fecha de pago."],
    ["2025-03-09", "La fecha de pago no puede ser anterior a la de la factura (10/03/2025)."],
    ["2025-03-10", null],
  ])("a payment day %j on an invoice of 10 March 2025: %j", (day, message) => {
    expect(paymentDayProblem(day, "2025-03-10", t, "es")).toBe(message);
  });
});
