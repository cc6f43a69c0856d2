import type { CompanySettings } from "../domain/companySettings";

/** The settings fields that number one document type. */
export interface NumberingColumns {
  prefix: "invoice_prefix" | "quote_prefix";
  counter: "next_invoice_no" | "next_quote_no";
}

/** Invoices number from the invoice prefix and counter; every other type from the quote pair. */
export function numberingColumns(type: string): NumberingColumns {
  return type === "invoice"
    ? { prefix: "invoice_prefix", counter: "next_invoice_no" }
    : { prefix: "quote_prefix", counter: "next_quote_no" };
}

/** The number offered to a new document: the type's prefix immediately followed by its counter. */
export function suggestedNumber(type: string, settings: CompanySettings): string {
  const { prefix, counter } = numberingColumns(type);
  return `${settings[prefix]}${String(settings[counter])}`;
}
