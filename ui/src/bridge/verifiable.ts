import type {
  ChainCheck,
  DocumentRecords,
  IssuedDocument,
  RecordsExport,
  SendingStatus,
  VerifiableSettings,
} from "../domain/invoiceRecord";
import { invoke } from "./host";

/** Whether invoices are issued with records, and the rectifying invoices' number series. */
export function getVerifiableSettings(): Promise<VerifiableSettings> {
  return invoke<VerifiableSettings>("get_verifiable_settings");
}

export function setVerifiableSettings(enabled: boolean): Promise<VerifiableSettings> {
  return invoke<VerifiableSettings>("set_verifiable_settings", { enabled });
}

/**
 * Issues a stored invoice: the host checks it, writes its record and locks it, or refuses why. The
 * reply carries the document as stored afterwards (a draft becomes sent).
 */
export function issueInvoice(documentId: number): Promise<IssuedDocument> {
  return invoke<IssuedDocument>("issue_invoice", { documentId });
}

/** Cancels an issued invoice with a cancellation record; the reply carries the document as stored. */
export function cancelInvoice(documentId: number): Promise<IssuedDocument> {
  return invoke<IssuedDocument>("cancel_invoice", { documentId });
}

export function getInvoiceRecords(documentId: number): Promise<DocumentRecords> {
  return invoke<DocumentRecords>("get_invoice_records", { documentId });
}

/** Recomputes every fingerprint and link of every chain. */
export function verifyInvoiceRecords(): Promise<ChainCheck> {
  return invoke<ChainCheck>("verify_invoice_records");
}

/** Writes the records of the days from `from` to `to` (YYYY-MM-DD) as XML at `path`. */
export function exportInvoiceRecords(
  from: string,
  to: string,
  path: string,
): Promise<RecordsExport> {
  return invoke<RecordsExport>("export_invoice_records", { from, to, path });
}

/** How the records are kept: on this machine, or sent to the tax agency as they are made. */
export interface RecordMode {
  mode: "local" | "send";
  environment: "production" | "test";
  /** The day the first record was sent (YYYY-MM-DD); null before. */
  first_sent_on: string | null;
  /** While the sending mode cannot be left: the lock's last day (YYYY-12-31); null otherwise. */
  locked_until: string | null;
}

export function getRecordMode(): Promise<RecordMode> {
  return invoke<RecordMode>("get_record_mode");
}

/** Changes the mode; the host refuses sending without a certificate and the way back during the year's lock. */
export function setRecordMode(
  mode: RecordMode["mode"],
  environment: RecordMode["environment"],
): Promise<RecordMode> {
  return invoke<RecordMode>("set_record_mode", { mode, environment });
}

/** How many records still wait to go to the tax agency, and why the last send failed. */
export function getSendingStatus(): Promise<SendingStatus> {
  return invoke<SendingStatus>("get_sending_status");
}

/** Sends again, as a correction, a record the agency answered "Incorrecto" or "AceptadoConErrores". */
export function correctRecordSending(recordId: number): Promise<unknown> {
  return invoke<unknown>("correct_record_sending", { recordId });
}
