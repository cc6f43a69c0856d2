import { describe, expect, it } from "vitest";
import {
  buildCurrencyList,
  currencyOptions,
  FALLBACK_CURRENCY_CODES,
  supportedCurrencyCodes,
} from "./currencies";

describe("supportedCurrencyCodes", () => {
  it("uses the web view's list, or the fallback list when there is none or it fails", () => {
    expect(supportedCurrencyCodes({ supportedValuesOf: () => ["USD", "EUR"] })).toEqual([
      "USD",
      "EUR",
    ]);
    expect(supportedCurrencyCodes({} as Pick<typeof Intl, "supportedValuesOf">)).toBe(
      FALLBACK_CURRENCY_CODES,
    );
    const failing = {
      supportedValuesOf: () => {
        throw new RangeError("unsupported key");
      },
    };
    expect(supportedCurrencyCodes(failing)).toBe(FALLBACK_CURRENCY_CODES);
  });

  it("falls back to 156 sorted ISO codes", () => {
    expect(FALLBACK_CURRENCY_CODES).toHaveLength(156);
    expect(FALLBACK_CURRENCY_CODES.every((code) => /^[A-Z]{3}$/.test(code))).toBe(true);
    expect([...FALLBACK_CURRENCY_CODES].sort()).toEqual(FALLBACK_CURRENCY_CODES);
  });
});

describe("buildCurrencyList", () => {
  it("names the currencies in the interface language with their narrow symbols, by code", () => {
    const spanish = buildCurrencyList("es", ["USD", "EUR", "GBP"]);
    expect(spanish.map((entry) => entry.code)).toEqual(["EUR", "GBP", "USD"]);
    expect(spanish[0]).toEqual({ code: "EUR", symbol: "€", label: "EUR — euro (€)" });
    expect(spanish[2].symbol).toBe("$");
    const english = buildCurrencyList("en", ["USD"]);
    expect(english).toEqual([{ code: "USD", symbol: "$", label: "USD — US Dollar ($)" }]);
  });

  it("keeps the code as name and symbol when the locale data has neither", () => {
    const [entry] = buildCurrencyList("pt", ["XQZ"]);
    expect(entry.code).toBe("XQZ");
    expect(entry.symbol).toBe("XQZ");
    expect(entry.label).toBe("XQZ — XQZ (XQZ)");
    expect(buildCurrencyList("es", ["not a code"])[0].label).toBe(
      "not a code — not a code (not a code)",
    );
  });
});

describe("currencyOptions", () => {
  const entries = buildCurrencyList("es", ["EUR", "USD"]);

  it("adds the stored code alone as the first option only when the list lacks it", () => {
    expect(currencyOptions(entries, "EUR")).toEqual([
      { value: "EUR", text: "EUR — euro (€)" },
      { value: "USD", text: entries[1].label },
    ]);
    expect(currencyOptions(entries, "ESP").map((option) => option.text)).toEqual([
      "ESP",
      "EUR — euro (€)",
      entries[1].label,
    ]);
  });
});
