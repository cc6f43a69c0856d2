import { Ban, FileCode, FilePen, Stamp } from "lucide-react";
import { Spinner } from "../../components/Spinner";
import { ICON, ISSUE_BUTTON, SECONDARY_BUTTON } from "./styles";

export interface RecordActionsProps {
  /** "Emitir factura" shows: an invoice not yet issued while the feature is on. */
  canIssue: boolean;
  /** "Anular" and "Rectificar" show: an issued invoice not cancelled. */
  canCorrect: boolean;
  busy: "issue" | "cancel" | null;
  /** Another operation of the editor runs (a save). */
  saving: boolean;
  onIssue: () => void;
  onCancelInvoice: () => void;
  onRectify: () => void;
  /** "Exportar factura electrónica…" shows: an issued invoice not cancelled, as stored. */
  canExportEinvoice: boolean;
  onExportEinvoice: () => void;
}

/**
 * The editor's buttons for issuing an invoice, and for exporting, cancelling or rectifying an issued
 * one.
 */
export function RecordActions({
  canIssue,
  canCorrect,
  busy,
  saving,
  onIssue,
  onCancelInvoice,
  onRectify,
  canExportEinvoice,
  onExportEinvoice,
}: RecordActionsProps) {
  const disabled = busy !== null || saving;
  return (
    <>
      {canIssue && (
        <button type="button" onClick={onIssue} disabled={disabled} className={ISSUE_BUTTON}>
          {busy === "issue" ? <Spinner /> : <Stamp aria-hidden="true" className={ICON} />}
          Emitir factura
        </button>
      )}
      {canExportEinvoice && (
        <button
          type="button"
          onClick={onExportEinvoice}
          disabled={disabled}
          className={`${SECONDARY_BUTTON} text-gray-800`}
        >
          <FileCode aria-hidden="true" className={ICON} />
          Exportar factura electrónica…
        </button>
      )}
      {canCorrect && (
        <>
          <button
            type="button"
            onClick={onRectify}
            disabled={disabled}
            className={`${SECONDARY_BUTTON} text-gray-800`}
          >
            <FilePen aria-hidden="true" className={ICON} />
            Rectificar
          </button>
          <button
            type="button"
            onClick={onCancelInvoice}
            disabled={disabled}
            className={`${SECONDARY_BUTTON} text-red-700`}
          >
            {busy === "cancel" ? <Spinner /> : <Ban aria-hidden="true" className={ICON} />}
            Anular
          </button>
        </>
      )}
    </>
  );
}
