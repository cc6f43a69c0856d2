import { describe, expect, it } from "vitest";
import { displayCurrencyCode, moneyFormatter } from "./money";

describe("editor money", () => {
  it("writes es-ES currency with two decimals, grouping from five integer digits", () => {
    const eur = moneyFormatter("EUR");
    expect(eur(1234.5)).toBe("1234,50\u00a0€");
    expect(eur(12345.5)).toBe("12.345,50\u00a0€");
    expect(eur(382.13)).toBe("382,13\u00a0€");
    expect(moneyFormatter("USD")(10)).toBe("10,00\u00a0US$");
  });

  it("falls back to a point, a space and the code for a malformed code", () => {
    expect(moneyFormatter("EURO")(1234.5)).toBe("1234.50 EURO");
    expect(moneyFormatter("€")(0)).toBe("0.00 €");
  });

  it("uses EUR when the settings have no code", () => {
    expect(displayCurrencyCode("")).toBe("EUR");
    expect(displayCurrencyCode(null)).toBe("EUR");
    expect(displayCurrencyCode("GBP")).toBe("GBP");
  });
});
