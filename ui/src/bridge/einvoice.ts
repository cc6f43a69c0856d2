import { invoke } from "./host";

/** The electronic invoice formats the host writes. */
export type EinvoiceFormat = "ubl";

export interface EinvoiceExport {
  format: EinvoiceFormat;
  path: string;
  /** The UBL document written: an invoice, or a credit note for a rectifying invoice that takes away. */
  document: "Invoice" | "CreditNote";
}

/**
 * Writes the issued invoice `documentId` as an electronic invoice at `path` (chosen in the host's save
 * dialog). Refused, writing nothing, with one line per field the invoice lacks.
 */
export function exportEinvoice(
  documentId: number,
  format: EinvoiceFormat,
  path: string,
): Promise<EinvoiceExport> {
  return invoke<EinvoiceExport>("export_einvoice", { documentId, format, path });
}
