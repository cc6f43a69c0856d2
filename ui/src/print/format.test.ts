import { afterEach, describe, expect, it } from "vitest";
import { formatDate, formatMoney, plainNumber } from "./format";

const NBSP = "\u00a0";

describe("formatMoney", () => {
  it.each([
    [1234.5, "EUR", `1234,50${NBSP}€`],
    [12345.5, "EUR", `12.345,50${NBSP}€`],
    [1234567.891, "EUR", `1.234.567,89${NBSP}€`],
    [0, "EUR", `0,00${NBSP}€`],
    [-1234.5, "EUR", `-1234,50${NBSP}€`],
    // Halves away from zero on the exact binary value: 1.005 and 2.675 are stored just below the half.
    [1.005, "EUR", `1,00${NBSP}€`],
    [2.675, "EUR", `2,67${NBSP}€`],
    [0.125, "EUR", `0,13${NBSP}€`],
    [-0.125, "EUR", `-0,13${NBSP}€`],
    // A currency without cents in the locale data still shows two decimals.
    [1234.5, "JPY", `1234,50${NBSP}JPY`],
  ])("%s %s → %s", (amount, code, expected) => {
    expect(formatMoney(amount, code, "?")).toBe(expected);
  });

  it.each(["EURO", "", "€", "12A"])(
    "falls back to the number, a plain space and the symbol for code %j",
    (code) => {
      expect(formatMoney(1234.5, code, "€")).toBe("1234,50 €");
      expect(formatMoney(12345.5, code, "$")).toBe("12.345,50 $");
    },
  );
});

const zone = process.env.TZ;
afterEach(() => {
  process.env.TZ = zone;
});

describe("formatDate", () => {
  it.each([
    "Pacific/Kiritimati",
    "Pacific/Pago_Pago",
    "UTC",
    "Europe/Madrid",
    "America/Los_Angeles",
  ])("reads a date-only text as that calendar day in %s", (tz) => {
    process.env.TZ = tz;
    expect(formatDate("2025-03-05")).toBe("05 de marzo de 2025");
    expect(formatDate("2024-12-31")).toBe("31 de diciembre de 2024");
  });

  it("reads a date-time as the instant it states", () => {
    process.env.TZ = "UTC";
    expect(formatDate("2025-03-05T23:30:00Z")).toBe("05 de marzo de 2025");
    process.env.TZ = "Europe/Madrid";
    expect(formatDate("2025-03-05T23:30:00Z")).toBe("06 de marzo de 2025");
  });

  it.each([
    [null, "—"],
    [undefined, "—"],
    ["", "—"],
    ["mañana", "mañana"],
    ["2025-13-45", "2025-13-45"],
    ["T", "T"],
  ])("%j → %j", (value, expected) => {
    expect(formatDate(value)).toBe(expected);
  });
});

describe("plainNumber", () => {
  it.each([
    [1, "1"],
    [2.5, "2.5"],
    [21, "21"],
    [10.5, "10.5"],
    [0.1 + 0.2, "0.30000000000000004"],
    [1234567, "1234567"],
  ])("%s → %s", (value, expected) => {
    expect(plainNumber(value)).toBe(expected);
  });
});
