import type { ClientEntry } from "../../domain/client";
import type { Client } from "../../domain/client";
import type { CompanySettings } from "../../domain/companySettings";
import type { Document } from "../../domain/document";
import type {
  DocumentRecords,
  RectifiedInvoice,
  VerifiableSettings,
} from "../../domain/invoiceRecord";
import type { PaymentDetails } from "../../domain/paymentDetails";
import { applyEdit, type DocumentEdit } from "./documentEdits";

/** What the editor knows of a document's records and of the invoice it rectifies. */
interface RecordState {
  verifiable: VerifiableSettings;
  records: DocumentRecords;
  rectifies: RectifiedInvoice | null;
}

/** Everything the editor opens with: the document and what it is drawn and checked against. */
export type EditorOpening = {
  settings: CompanySettings;
  clients: readonly ClientEntry[];
  logoUrl: string | null;
  payment: PaymentDetails;
  /** The payment days from settings (null: none), which give a new invoice its due date. */
  dueDays?: number | null;
  document: Document;
  /** The number of the quote the document was made from, while that quote exists. */
  sourceNumber: string | null;
} & RecordState;

export type EditorState =
  | { phase: "loading" }
  | { phase: "error"; message: string }
  | ({
      phase: "ready";
      /** Whether the document on screen differs from the stored one. */
      dirty: boolean;
    } & EditorOpening);

export type EditorAction =
  | { kind: "failed"; message: string }
  | ({ kind: "loaded" } & EditorOpening)
  | { kind: "edit"; edit: DocumentEdit }
  | { kind: "clientRead"; client: Client }
  | { kind: "replace"; document: Document }
  | { kind: "paid"; status: string; paidDate: string | null }
  | { kind: "records"; records: DocumentRecords };

export function editorReducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.kind) {
    case "failed":
      return { phase: "error", message: action.message };
    case "loaded":
      return { phase: "ready", ...action, dirty: false };
    case "edit":
      if (state.phase !== "ready") return state;
      // An issued invoice keeps everything but its status and paid day.
      if (isLocked(state) && action.edit.kind !== "status" && action.edit.kind !== "paidDate")
        return state;
      return { ...state, document: applyEdit(state.document, action.edit, state), dirty: true };
    case "replace":
      if (state.phase !== "ready") return state;
      return { ...state, document: action.document, dirty: false };
    case "paid":
      // Payments change the stored status and paid day: the screen follows, other edits stay.
      if (state.phase !== "ready") return state;
      return {
        ...state,
        document: { ...state.document, status: action.status, paid_date: action.paidDate },
      };
    case "records":
      if (state.phase !== "ready") return state;
      return { ...state, records: action.records };
    case "clientRead":
      // Only while the document still points to that client: the user may have picked another.
      if (state.phase !== "ready" || state.document.client_id !== action.client.id) return state;
      return { ...state, document: { ...state.document, client: action.client } };
  }
}

/** Whether the document on screen is an issued invoice: read-only but for its status. */
export function isLocked(state: { records: DocumentRecords }): boolean {
  return state.records.alta !== null;
}
