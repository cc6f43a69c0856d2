import { FilePlus, Plus } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Card } from "../../components/Card";
import { ErrorBox } from "../../components/ErrorBox";
import { MoreRows } from "../../components/MoreRows";
import { PageHeader } from "../../components/PageHeader";
import { EinvoiceDialog } from "../../einvoice";
import { Spinner } from "../../components/Spinner";
import { useConfirm } from "../../components/useConfirm";
import type { DocumentSummary, DocumentType } from "../../domain/document";
import { hasFilters, type DocumentFilters } from "../../domain/documentFilters";
import { DocumentFiltersBar } from "./DocumentFiltersBar";
import { DocumentsTable } from "./DocumentsTable";
import { PaymentDateDialog } from "./PaymentDateDialog";
import { RegisterPaymentDialog } from "../payments/RegisterPaymentDialog";
import { useDocumentMarks } from "./useDocumentMarks";
import { focusInList, type ListFocus } from "./listFocus";
import { useDocumentList } from "./useDocumentList";

const BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-3.5 py-2.5 text-sm font-medium shadow-sm transition";

export interface DocumentListProps {
  filters: DocumentFilters;
  onFiltersChange: (filters: DocumentFilters) => void;
  onCreate: (type: DocumentType) => void;
  onEdit: (row: DocumentSummary) => void;
  /** Opens the editor on an unsaved copy of the row's document, as the same type or as an invoice. */
  onCopy: (row: DocumentSummary, as: "same" | "invoice") => void;
  /** Opens the invoice the quote `row` was converted into. */
  onOpenInvoice: (row: DocumentSummary, invoiceId: number) => void;
  /** Where the keyboard goes once the list is drawn (back from the editor); nowhere when not given. */
  focus?: ListFocus;
}

/** The documents list with its filters, its new-quote and new-invoice buttons and each row's actions. */
export function DocumentList({
  filters,
  onFiltersChange,
  onCreate,
  onEdit,
  onCopy,
  onOpenInvoice,
  focus,
}: DocumentListProps) {
  const { t } = useTranslation();
  const {
    rows,
    complete,
    loadMore,
    count,
    loading,
    error,
    setError,
    remove,
    pay,
    refresh,
    refuseIssued,
  } = useDocumentList(filters);
  const marks = useDocumentMarks(rows);
  const { confirm, dialog } = useConfirm();
  const [paying, setPaying] = useState<DocumentSummary | null>(null);
  const [einvoicing, setEinvoicing] = useState<DocumentSummary | null>(null);
  const [registering, setRegistering] = useState<DocumentSummary | null>(null);
  const list = useRef<HTMLDivElement>(null);
  const pendingFocus = useRef<ListFocus | null>(focus ?? null);

  // After each read, the keyboard goes where the last action wants it (if anywhere).
  useEffect(() => {
    const target = pendingFocus.current;
    if (loading || target === null || !list.current) return;
    pendingFocus.current = null;
    focusInList(list.current, target, "new-invoice");
  }, [loading, rows]);

  async function onDelete(row: DocumentSummary) {
    if (await refuseIssued(row)) return;
    if (!(await confirm(t("documents.confirm_delete"), t("documents.delete")))) return;
    // The row that takes the removed one's place (or the last) gets the focus.
    pendingFocus.current = { index: rows.indexOf(row), action: "delete" };
    await remove(row.id);
  }

  /** Converts a quote; one already converted asks first, naming the invoice it became. */
  async function onConvert(row: DocumentSummary) {
    const made = marks.get(row.id)?.invoice_number;
    if (made != null) {
      const question = t("documents.marks.convert_again", { quote: row.number, number: made });
      if (!(await confirm(question, t("documents.marks.convert_again_confirm")))) return;
    }
    onCopy(row, "invoice");
  }

  function onPaid(row: DocumentSummary, day: string) {
    setPaying(null);
    // The paid row loses its button: the focus stays on the row.
    pendingFocus.current = { documentId: row.id, action: "edit" };
    void pay(row.id, day);
  }

  function onRegistered(row: DocumentSummary) {
    setRegistering(null);
    pendingFocus.current = { documentId: row.id, action: "edit" };
    void refresh();
  }

  let body;
  if (loading) {
    body = (
      <div className="flex items-center gap-2 px-5 py-12 text-sm text-gray-500">
        <Spinner />
        {t("common.loading")}
      </div>
    );
  } else if (rows.length === 0) {
    const empty = hasFilters(filters) && count !== null && count.total > 0;
    body = (
      <p className="px-5 py-14 text-center text-sm text-gray-500">
        {t(empty ? "documents.no_match" : "documents.empty")}
      </p>
    );
  } else {
    body = (
      <>
        <DocumentsTable
          rows={rows}
          matching={count?.matching}
          onEdit={onEdit}
          onDelete={onDelete}
          onDuplicate={(row) => onCopy(row, "same")}
          onConvert={(row) => void onConvert(row)}
          onOpenInvoice={onOpenInvoice}
          marks={marks}
          onMarkPaid={setPaying}
          onExportEinvoice={setEinvoicing}
          onRegisterPayment={setRegistering}
        />
        {!complete && <MoreRows rows={rows} onMore={loadMore} onError={setError} />}
      </>
    );
  }

  return (
    <div ref={list} className="space-y-6">
      <PageHeader
        title={t("documents.title")}
        subtitle={t("documents.subtitle")}
        actions={
          <>
            <button
              type="button"
              data-action="new-quote"
              onClick={() => onCreate("quote")}
              className={`${BUTTON} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
            >
              <FilePlus aria-hidden="true" className="h-4 w-4" />
              {t("documents.new_quote")}
            </button>
            <button
              type="button"
              data-action="new-invoice"
              onClick={() => onCreate("invoice")}
              className={`${BUTTON} bg-gray-900 text-white hover:bg-gray-800`}
            >
              <Plus aria-hidden="true" className="h-4 w-4" />
              {t("documents.new_invoice")}
            </button>
          </>
        }
      />
      <DocumentFiltersBar filters={filters} onChange={onFiltersChange} count={count} />
      {error !== null && <ErrorBox message={error} />}
      <Card className="overflow-hidden">{body}</Card>
      {dialog}
      {paying && (
        <PaymentDateDialog
          number={paying.number}
          issueDate={paying.issue_date}
          onConfirm={(day) => onPaid(paying, day)}
          onCancel={() => setPaying(null)}
        />
      )}
      {einvoicing && (
        <EinvoiceDialog
          documentId={einvoicing.id}
          number={einvoicing.number}
          onClose={() => setEinvoicing(null)}
        />
      )}
      {registering && (
        <RegisterPaymentDialog
          invoiceId={registering.id}
          onRegistered={() => onRegistered(registering)}
          onCancel={() => setRegistering(null)}
        />
      )}
    </div>
  );
}
