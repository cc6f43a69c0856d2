import type { Document } from "./document";

/** A registration ("alta") or cancellation ("anulacion") record of an issued invoice, as the host made it. */
export interface InvoiceRecord {
  id: number;
  document_id: number;
  kind: "alta" | "anulacion";
  issuer_tax_id: string;
  number: string;
  /** DD-MM-YYYY, as hashed. */
  issue_date: string;
  /** F1, F2, R1…; empty on a cancellation. */
  invoice_type: string;
  tax_total: string;
  grand_total: string;
  previous_hash: string;
  /** The record's fingerprint: 64 upper-case hexadecimal digits. */
  hash: string;
  /** When the record was made: ISO 8601 with its UTC offset. */
  generated_at: string;
  /** The address the tax QR holds. */
  qr_url: string;
}

/** A document's own columns as stored (without its lines and client), as the host reads them. */
export type StoredDocumentRow = Omit<
  Document,
  | "id"
  | "client"
  | "items"
  | "created_at"
  | "updated_at"
  | "paid_date"
  | "source_document_id"
  | "rectified_document_id"
> & { id: number };

/** Whether a registration is of a simplified invoice (F2) or of the rectification of one (R5). */
export function isSimplifiedRecord(record: InvoiceRecord | null | undefined): boolean {
  return record?.invoice_type === "F2" || record?.invoice_type === "R5";
}

/** The reply of issuing or cancelling: the record written, and the document as stored after it. */
export interface IssuedDocument extends InvoiceRecord {
  document: StoredDocumentRow;
}

/** A document's records: its registration once issued, its cancellation once cancelled. */
export interface DocumentRecords {
  alta: InvoiceRecord | null;
  anulacion: InvoiceRecord | null;
}

export const NO_RECORDS: DocumentRecords = { alta: null, anulacion: null };

/** The verifiable-invoices switch and the rectifying invoices' own number series. */
export interface VerifiableSettings {
  enabled: boolean;
  changed_at: string | null;
  rectifying_prefix: string;
  rectifying_next: number;
}

/** The verifier's answer: every record checked, or the first broken one. */
export interface ChainCheck {
  ok: boolean;
  checked: number;
  broken: null | { id: number; number: string; position: number; reason: string };
}

/** What an export wrote: how many records, in which files (more than 1000 records make several). */
export interface RecordsExport {
  records: number;
  files: string[];
}

/** The invoice a rectifying invoice corrects: its id, number and issue date (YYYY-MM-DD). */
export interface RectifiedInvoice {
  id: number;
  number: string;
  issue_date: string;
}

/** The records still to send to the tax agency (get_sending_status). */
export interface SendingStatus {
  pending: number;
  late: number;
  last_error: string | null;
  next_attempt_at: string | null;
}
