import { useId, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../components/Modal";
import { Spinner } from "../components/Spinner";
import type { EinvoiceFormat } from "../bridge/einvoice";
import { exportEinvoiceFile, type EinvoiceOutcome, type EinvoiceSteps } from "./exportEinvoice";

const BUTTON = "rounded-lg px-4 py-2 text-sm font-medium transition";

export interface EinvoiceDialogProps {
  documentId: number;
  number: string;
  onClose: () => void;
  /** The save dialog and the host's writer; the host's own unless a test gives others. */
  steps?: EinvoiceSteps;
  /** The language of its texts when not the interface's: the editor's are always Spanish. */
  language?: "es";
}

/**
 * "Exportar factura electrónica…": the format, then the host's save dialog. What the format needs
 * and the invoice lacks is listed field by field; nothing is written then.
 */
export function EinvoiceDialog({
  documentId,
  number,
  onClose,
  steps,
  language,
}: EinvoiceDialogProps) {
  const { t } = useTranslation(undefined, language ? { lng: language } : undefined);
  const titleId = useId();
  const first = useRef<HTMLInputElement>(null);
  const [format, setFormat] = useState<EinvoiceFormat>("ubl");
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<EinvoiceOutcome | null>(null);

  async function run() {
    setBusy(true);
    setOutcome(null);
    try {
      setOutcome(await exportEinvoiceFile(documentId, number, format, steps));
    } catch (failure) {
      setOutcome({ kind: "refused", problems: [String(failure)] });
    } finally {
      setBusy(false);
    }
  }

  return (
    <Modal
      onDismiss={onClose}
      dismissOnBackdrop={!busy}
      initialFocus={first}
      labelledBy={titleId}
      className="w-full max-w-lg rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <h2 id={titleId} className="text-base font-semibold text-gray-900">
        {t("einvoice.title", { number })}
      </h2>
      <fieldset className="mt-4 space-y-2">
        <legend className="mb-1.5 text-xs font-medium tracking-wide text-gray-500 uppercase">
          {t("einvoice.format")}
        </legend>
        <label className="flex items-start gap-2 text-sm text-gray-800">
          <input
            ref={first}
            type="radio"
            name="einvoice-format"
            value="ubl"
            checked={format === "ubl"}
            onChange={() => setFormat("ubl")}
            className="mt-0.5"
          />
          <span>
            {t("einvoice.ubl")}
            <span className="block text-xs text-gray-500">{t("einvoice.ubl_hint")}</span>
          </span>
        </label>
      </fieldset>
      {outcome?.kind === "refused" && (
        <div
          role="alert"
          className="mt-4 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800"
        >
          <p className="font-medium">{t("einvoice.refused")}</p>
          <ul className="mt-1 list-disc pl-5">
            {outcome.problems.map((problem) => (
              <li key={problem}>{problem}</li>
            ))}
          </ul>
        </div>
      )}
      {outcome?.kind === "written" && (
        <p role="status" className="mt-4 text-sm break-all text-emerald-800">
          {t("einvoice.written", { path: outcome.path })}
        </p>
      )}
      <div className="mt-6 flex justify-end gap-2">
        <button
          type="button"
          onClick={onClose}
          disabled={busy}
          className={`${BUTTON} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
        >
          {outcome?.kind === "written" ? t("einvoice.close") : t("common.cancel")}
        </button>
        <button
          type="button"
          onClick={() => void run()}
          disabled={busy}
          className={`${BUTTON} inline-flex items-center gap-2 bg-gray-900 text-white shadow-sm hover:bg-gray-800`}
        >
          {busy && <Spinner />}
          {t("einvoice.export")}
        </button>
      </div>
    </Modal>
  );
}
