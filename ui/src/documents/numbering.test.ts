import { describe, expect, it } from "vitest";
import { defaultSettings } from "../domain/companySettings";
import { numberingColumns, suggestedNumber } from "./numbering";

describe("suggestedNumber", () => {
  it("joins the type's prefix and counter without separator or padding", () => {
    const settings = {
      ...defaultSettings(),
      invoice_prefix: "F-",
      next_invoice_no: 7,
      quote_prefix: "P-",
      next_quote_no: 12,
    };
    expect(suggestedNumber("invoice", settings)).toBe("F-7");
    expect(suggestedNumber("quote", settings)).toBe("P-12");
    expect(suggestedNumber("anything else", settings)).toBe("P-12");
    expect(
      suggestedNumber("invoice", { ...settings, invoice_prefix: "", next_invoice_no: 3 }),
    ).toBe("3");
  });

  it("numbers invoices from the invoice columns and every other type from the quote columns", () => {
    expect(numberingColumns("invoice")).toEqual({
      prefix: "invoice_prefix",
      counter: "next_invoice_no",
    });
    expect(numberingColumns("quote")).toEqual({ prefix: "quote_prefix", counter: "next_quote_no" });
  });
});
