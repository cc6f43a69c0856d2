import {
  CircleCheck,
  Copy,
  FileCode,
  HandCoins,
  Pencil,
  Receipt,
  Trash2,
  type LucideIcon,
} from "lucide-react";
import { useTranslation } from "react-i18next";
import { shownStatus } from "../../domain/summaryFormat";
import type { DocumentSummary } from "../../domain/document";
import type { ListAction } from "./listFocus";

const ACTION = "flex h-9 w-6 items-center justify-center rounded-lg text-gray-400 transition";
const NEUTRAL_HOVER = "hover:bg-gray-100 hover:text-gray-800";

export interface RowActionHandlers {
  onEdit: (row: DocumentSummary) => void;
  onDelete: (row: DocumentSummary) => void;
  onDuplicate: (row: DocumentSummary) => void;
  onConvert: (row: DocumentSummary) => void;
  onMarkPaid: (row: DocumentSummary) => void;
  /** Asks for a payment (possibly partial) on the invoice. */
  onRegisterPayment: (row: DocumentSummary) => void;
  /** Opens the invoice a quote was converted into. */
  onOpenInvoice: (quote: DocumentSummary, invoiceId: number) => void;
  /** Asks how to export an issued invoice as an electronic invoice. */
  onExportEinvoice: (row: DocumentSummary) => void;
}

function ActionButton({
  label,
  action,
  Icon,
  hover,
  onClick,
}: {
  label: string;
  action: ListAction;
  Icon: LucideIcon;
  hover: string;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      data-action={action}
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`${ACTION} ${hover}`}
    >
      <Icon aria-hidden="true" className="h-4 w-4" />
    </button>
  );
}

/** Whether a row can be marked paid: an invoice that is neither paid nor cancelled. */
export function canMarkPaid(row: DocumentSummary): boolean {
  const shown = shownStatus(row.status);
  return row.type === "invoice" && shown !== "paid" && shown !== "cancelled";
}

/** Whether a row is an issued invoice, which exports as an electronic invoice: issued with a record, or sent or paid. */
export function canExportEinvoice(row: DocumentSummary, issued: boolean): boolean {
  if (row.type !== "invoice" || row.status === "cancelled") return false;
  return issued || row.status === "sent" || row.status === "paid";
}

/**
 * A row's buttons: register a payment, mark paid, convert, export as an electronic invoice, duplicate, edit, delete (the first four only where they apply;
 * an issued invoice is never deleted, so it has no delete button).
 */
export function RowActions({
  row,
  issued,
  ...on
}: { row: DocumentSummary; issued: boolean } & RowActionHandlers) {
  const { t } = useTranslation();
  return (
    <div className="flex justify-end">
      {canMarkPaid(row) && (
        <ActionButton
          label={t("documents.payment.register")}
          action="register-payment"
          Icon={HandCoins}
          hover="hover:bg-emerald-50 hover:text-emerald-700"
          onClick={() => on.onRegisterPayment(row)}
        />
      )}
      {canMarkPaid(row) && (
        <ActionButton
          label={t("documents.mark_paid")}
          action="mark-paid"
          Icon={CircleCheck}
          hover="hover:bg-emerald-50 hover:text-emerald-700"
          onClick={() => on.onMarkPaid(row)}
        />
      )}
      {row.type === "quote" && (
        <ActionButton
          label={t("documents.convert")}
          action="convert"
          Icon={Receipt}
          hover={NEUTRAL_HOVER}
          onClick={() => on.onConvert(row)}
        />
      )}
      {canExportEinvoice(row, issued) && (
        <ActionButton
          label={t("documents.export_einvoice")}
          action="export-einvoice"
          Icon={FileCode}
          hover={NEUTRAL_HOVER}
          onClick={() => on.onExportEinvoice(row)}
        />
      )}
      <ActionButton
        label={t("documents.duplicate")}
        action="duplicate"
        Icon={Copy}
        hover={NEUTRAL_HOVER}
        onClick={() => on.onDuplicate(row)}
      />
      <ActionButton
        label={t("documents.edit")}
        action="edit"
        Icon={Pencil}
        hover={NEUTRAL_HOVER}
        onClick={() => on.onEdit(row)}
      />
      {!issued && (
        <ActionButton
          label={t("documents.delete")}
          action="delete"
          Icon={Trash2}
          hover="hover:bg-red-50 hover:text-red-600"
          onClick={() => on.onDelete(row)}
        />
      )}
    </div>
  );
}
