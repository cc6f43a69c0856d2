import { clientChoices } from "../../clients";
import { getCompanySettings } from "../../bridge/commands";
import { storedLogoUrl } from "../../bridge/logoUrl";
import { getDueDays } from "../../bridge/dueDays";
import { getPaymentDetails } from "../../bridge/paymentDetails";
import { getInvoiceRecords, getVerifiableSettings } from "../../bridge/verifiable";
import { withDefaults } from "../../domain/companySettings";
import type { Document, DocumentType } from "../../domain/document";
import { NO_RECORDS, type RectifiedInvoice } from "../../domain/invoiceRecord";
import { copyDocument } from "../copyDocument";
import { getDocumentLife } from "../documentLife";
import { computeTotals, newDocument } from "../model";
import type { RectificationTerms } from "../../domain/invoiceTerms";
import { getInvoiceTerms } from "../invoiceTerms";
import { getRectifiedInvoice, rectifyingDocument } from "../rectification";
import { getDocument } from "../repository";
import { isStored, withTermsDueDate } from "./documentEdits";
import type { EditorOpening } from "./editorState";

/**
 * A stored document the editor starts an unsaved copy of, as the same type or as an invoice, or an
 * issued invoice it starts a rectifying invoice of.
 */
export interface EditorSource {
  documentId: number;
  asInvoice: boolean;
  rectifying?: boolean;
  /** How the rectifying invoice corrects the original, as chosen in "Rectificar factura". */
  rectification?: RectificationTerms;
}

/** An invoice's records, the invoice it rectifies and its terms; quotes have none of them. */
async function loadRecords(document: Document) {
  if (document.type !== "invoice" || !isStored(document))
    return { document, records: NO_RECORDS, rectifies: null };
  const [records, rectifies, terms] = await Promise.all([
    getInvoiceRecords(document.id!),
    getRectifiedInvoice(document.id!),
    getInvoiceTerms(document.id!),
  ]);
  return { document: { ...document, ...terms }, records, rectifies };
}

async function loadStored(id: number): Promise<Document> {
  const loaded = await getDocument(id);
  if (!loaded) throw new Error(`Documento #${id} no encontrado`);
  return loaded;
}

/** A stored document with its paid day and origin, and the number of the quote it came from. */
async function loadWithLife(id: number) {
  const [loaded, life] = await Promise.all([loadStored(id), getDocumentLife(id)]);
  const document: Document = {
    ...loaded,
    paid_date: life?.paid_date ?? null,
    source_document_id: life?.source_document_id ?? null,
  };
  return { document, sourceNumber: life?.source_number ?? null };
}

/** A stored document as the editor opens it: with its paid day, origin and records. */
async function loadForEditing(id: number) {
  const opened = await loadWithLife(id);
  return { ...opened, ...(await loadRecords(opened.document)) };
}

/** The company settings with the address of the stored logo. */
async function loadSettings() {
  const settings = withDefaults(await getCompanySettings());
  return { settings, logoUrl: await storedLogoUrl(settings.logo_path) };
}

/**
 * Reads what the editor opens with: a stored document, an unsaved copy or rectification of one, or
 * a new document of the given type.
 */
export async function openEditor(
  documentId: number | null,
  initialType: DocumentType,
  source: EditorSource | undefined,
): Promise<EditorOpening> {
  // A stored document does not depend on the settings: it is read alongside them.
  const [{ settings, logoUrl }, clients, payment, dueDays, verifiable, stored] = await Promise.all([
    loadSettings(),
    clientChoices(),
    getPaymentDetails(),
    getDueDays(),
    getVerifiableSettings(),
    documentId === null ? null : loadForEditing(documentId),
  ]);
  const common = { settings, clients, logoUrl, payment, dueDays, verifiable };
  if (stored) return { ...common, ...stored, document: computeTotals(stored.document) };

  let document: Document;
  let sourceNumber: string | null = null;
  let rectifies: RectifiedInvoice | null = null;
  if (source?.rectifying) {
    const [original, terms] = await Promise.all([
      loadStored(source.documentId),
      getInvoiceTerms(source.documentId),
    ]);
    document = {
      ...rectifyingDocument(original, settings, verifiable, source.rectification),
      exemption_cause: terms.exemption_cause,
    };
    rectifies = { id: source.documentId, number: original.number, issue_date: original.issue_date };
  } else if (source) {
    const original = await loadStored(source.documentId);
    document = copyDocument(original, settings, source.asInvoice);
    if (source.asInvoice) sourceNumber = original.number;
  } else {
    document = newDocument(initialType, settings);
  }
  return {
    ...common,
    document: computeTotals(withTermsDueDate(document, dueDays)),
    sourceNumber,
    records: NO_RECORDS,
    rectifies,
  };
}
