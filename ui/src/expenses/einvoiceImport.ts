import { openFileDialog } from "../bridge/commands";
import { invoke } from "../bridge/host";
import { centsText, percentOf } from "./amounts";
import { emptyDraft, type ExpenseDraft, type LineDraft } from "./expenseDraft";
import type { ChosenReceipt } from "./receipts";
import type { SupplierEdit } from "./suppliers";

/** A received e-invoice as the host read it (read_einvoice). */
export interface ReadInvoice {
  format: "ubl" | "facturae";
  number: string;
  issue_date: string;
  seller: { name: string; tax_id: string; address: string; email: string };
  /** The stored supplier with the seller's tax id, or null. */
  supplier_id: number | null;
  taxes: { base_cents: number; rate: number; vat_cents: number }[];
  withholding_rate: number;
  withholding_cents: number;
  total_cents: number;
  keep_as_receipt: boolean;
}

/** What an import hands the editor: the new expense, its supplier to create, the file to keep. */
export interface ImportedExpense {
  draft: ExpenseDraft;
  /** The seller, when no stored supplier has its tax id: created when the expense is saved. */
  newSupplier: SupplierEdit | null;
  receipt: ChosenReceipt | null;
}

let nextKey = -1;

const percentText = (value: number, decimalComma: boolean) =>
  decimalComma ? String(value).replace(".", ",") : String(value);

/** The new expense an invoice fills: one line per VAT rate, its VAT as the supplier charged it. */
export function importedDraft(
  invoice: ReadInvoice,
  today: string,
  decimalComma: boolean,
): ExpenseDraft {
  const lines: LineDraft[] = invoice.taxes.map((tax) => ({
    key: nextKey--,
    base: centsText(tax.base_cents, decimalComma),
    rate: percentText(tax.rate, decimalComma),
    vat:
      tax.vat_cents === percentOf(tax.base_cents, tax.rate)
        ? null
        : centsText(tax.vat_cents, decimalComma),
    deductible: "100",
  }));
  return {
    ...emptyDraft(today),
    supplierId: invoice.supplier_id,
    invoiceNumber: invoice.number,
    issueDate: invoice.issue_date,
    // A professional's invoice is the one that bears a withholding.
    category: invoice.withholding_cents > 0 ? "professional_services" : "other",
    irpfRate: percentText(invoice.withholding_rate, decimalComma),
    lines,
  };
}

/**
 * Asks for a received e-invoice in the host's dialog and has the host read it; null when the dialog
 * is cancelled. A file the host cannot read rejects with its reason. Nothing is stored.
 */
export async function chooseEinvoice(
  title: string,
  filterName: string,
  today: string,
  decimalComma: boolean,
): Promise<ImportedExpense | null> {
  const chosen = await openFileDialog({
    title,
    filters: [{ name: filterName, extensions: ["xml", "xsig"] }],
  });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  if (!path) return null;
  const invoice = await invoke<ReadInvoice>("read_einvoice", { sourcePath: path });
  const receipt = invoice.keep_as_receipt
    ? {
        path,
        ...(await invoke<Omit<ChosenReceipt, "path">>("check_receipt", { sourcePath: path })),
      }
    : null;
  const { name, tax_id, address, email } = invoice.seller;
  return {
    draft: importedDraft(invoice, today, decimalComma),
    newSupplier:
      invoice.supplier_id === null ? { name, tax_id, address, email, notes: null } : null,
    receipt,
  };
}
