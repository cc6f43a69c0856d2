import type { ExemptionCause } from "../../domain/invoiceTerms";
import type { CompanySettings } from "../../domain/companySettings";
import { todayLocal } from "../../domain/dates";
import { dueFromTerms } from "../../domain/dueDays";
import { blankItem, computeTotals } from "../model";
import { shownStatus, type ShownStatus } from "../../domain/summaryFormat";
import { suggestedNumber } from "../numbering";
import type { Client, ClientEntry } from "../../domain/client";
import type { Document, DocumentItem, DocumentType } from "../../domain/document";

/** One change the user makes to the document on screen. */
export type DocumentEdit =
  | { kind: "number"; value: string }
  | { kind: "issueDate"; value: string }
  | { kind: "dueDate"; value: string }
  | { kind: "notes"; value: string }
  | { kind: "status"; value: ShownStatus }
  | { kind: "paidDate"; value: string }
  | { kind: "taxRate"; value: number }
  | { kind: "irpfRate"; value: number }
  | { kind: "exemption"; value: ExemptionCause | null }
  | { kind: "type"; value: DocumentType }
  | { kind: "client"; clientId: number | null }
  | {
      kind: "line";
      key: string;
      patch: Partial<Pick<DocumentItem, "concept" | "qty" | "unit_price">>;
    }
  | { kind: "addLine" }
  | { kind: "removeLine"; key: string };

/** What an edit may need besides the document: the settings and the client list read at opening. */
export interface EditContext {
  settings: CompanySettings;
  clients: readonly ClientEntry[];
  /** The payment days from settings: a new invoice falls due that many days after its issue date. */
  dueDays?: number | null;
}

function pickedClient(clientId: number | null, clients: readonly ClientEntry[]): Client | null {
  const entry = clientId === null ? undefined : clients.find((client) => client.id === clientId);
  if (!entry) return null;
  return { ...entry, created_at: "", updated_at: "" };
}

/**
 * A draft invoice's due date follows its issue date while it is the one the payment days gave it (the
 * user has not changed it).
 */
function withIssueDate(doc: Document, issueDate: string, dueDays: number | null | undefined) {
  const follows =
    doc.type === "invoice" &&
    shownStatus(doc.status) === "draft" &&
    doc.due_date != null &&
    doc.due_date === dueFromTerms(doc.issue_date, dueDays);
  return {
    ...doc,
    issue_date: issueDate,
    due_date: follows ? dueFromTerms(issueDate, dueDays) : doc.due_date,
  };
}

/** A new invoice without a due date takes the one the payment days give it. */
export function withTermsDueDate(doc: Document, dueDays: number | null | undefined): Document {
  if (doc.type !== "invoice" || doc.due_date != null || isStored(doc)) return doc;
  return { ...doc, due_date: dueFromTerms(doc.issue_date, dueDays) };
}

function edited(doc: Document, edit: DocumentEdit, context: EditContext): Document {
  const { settings, clients } = context;
  switch (edit.kind) {
    case "number":
      return { ...doc, number: edit.value };
    case "issueDate":
      return withIssueDate(doc, edit.value, context.dueDays);
    case "dueDate":
      return { ...doc, due_date: edit.value === "" ? null : edit.value };
    case "notes":
      return { ...doc, notes: edit.value };
    case "status":
      // A document marked paid is paid today unless it already holds its day; the save clears the
      // day of any other status.
      return edit.value === "paid"
        ? { ...doc, status: edit.value, paid_date: doc.paid_date || todayLocal() }
        : { ...doc, status: edit.value };
    case "paidDate":
      return { ...doc, paid_date: edit.value === "" ? null : edit.value };
    case "taxRate":
      return { ...doc, tax_rate: edit.value };
    case "irpfRate":
      return { ...doc, irpf_rate: edit.value };
    case "exemption":
      return { ...doc, exemption_cause: edit.value };
    case "type":
      // A document that was never saved takes the chosen type's suggested number, even when the
      // type does not change: choosing a type is how the user asks for a fresh suggestion.
      return isStored(doc)
        ? { ...doc, type: edit.value }
        : withTermsDueDate(
            { ...doc, type: edit.value, number: suggestedNumber(edit.value, settings) },
            context.dueDays,
          );
    case "client":
      return {
        ...doc,
        client_id: edit.clientId,
        client: pickedClient(edit.clientId, clients),
      };
    case "line":
      return {
        ...doc,
        items: doc.items.map((item) =>
          item._key === edit.key ? { ...item, ...edit.patch } : item,
        ),
      };
    case "addLine":
      return { ...doc, items: [...doc.items, blankItem(doc.items.length)] };
    case "removeLine":
      if (doc.items.length <= 1) return doc;
      return {
        ...doc,
        items: doc.items
          .filter((item) => item._key !== edit.key)
          .map((item, position) => (item.position === position ? item : { ...item, position })),
      };
  }
}

export function isStored(doc: Document): boolean {
  return typeof doc.id === "number" && doc.id > 0;
}

/** The document after one edit, with every amount recomputed. */
export function applyEdit(doc: Document, edit: DocumentEdit, context: EditContext): Document {
  return computeTotals(edited(doc, edit, context));
}
