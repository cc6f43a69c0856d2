import { ExternalLink, Paperclip, X } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { Card } from "../components/Card";
import { chooseReceipt, openReceipt } from "./receipts";
import type { ReceiptEdits } from "./useReceiptEdits";

function sizeText(bytes: number, locale: string): string {
  const units = ["B", "KB", "MB"] as const;
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toLocaleString(locale, { maximumFractionDigits: unit === 0 ? 0 : 1 })} ${units[unit]}`;
}

const ICON_BUTTON =
  "inline-flex h-8 w-8 items-center justify-center rounded-lg text-gray-500 hover:bg-gray-100";

/**
 * The expense's receipts: those stored (each opened with the desktop's viewer, or removed) and the
 * files chosen with "Adjuntar justificante…", which are stored with the expense when it is saved.
 */
export function ReceiptsCard({ edits, locale }: { edits: ReceiptEdits; locale: string }) {
  const { t } = useTranslation();
  const [notice, setNotice] = useState<string | null>(null);

  async function choose() {
    setNotice(null);
    try {
      const chosen = await chooseReceipt(
        t("expenses.receipts.attach"),
        t("expenses.receipts.file_type"),
      );
      if (chosen) edits.add(chosen);
    } catch (failure) {
      setNotice(t("expenses.receipts.refused", { message: failureMessage(failure) }));
    }
  }

  async function open(id: number) {
    setNotice(null);
    try {
      await openReceipt(id);
    } catch (failure) {
      setNotice(t("expenses.receipts.open_failed", { message: failureMessage(failure) }));
    }
  }

  const problem = notice ?? edits.error;
  const empty = edits.stored.length === 0 && edits.added.length === 0;
  return (
    <Card className="p-6">
      <div className="mb-3 flex flex-wrap items-center justify-between gap-3">
        <div>
          <h2 className="text-sm font-semibold text-gray-900">{t("expenses.receipts.title")}</h2>
          <p className="text-xs text-gray-500">{t("expenses.receipts.hint")}</p>
        </div>
        <button
          type="button"
          onClick={() => void choose()}
          className="inline-flex items-center gap-2 rounded-lg border border-gray-200 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50"
        >
          <Paperclip aria-hidden="true" className="h-4 w-4" />
          {t("expenses.receipts.attach")}
        </button>
      </div>
      {problem !== null && (
        <p role="alert" className="mb-3 text-sm text-red-700">
          {problem}
        </p>
      )}
      {empty ? (
        <p className="text-sm text-gray-500">{t("expenses.receipts.empty")}</p>
      ) : (
        <ul aria-label={t("expenses.receipts.title")} className="divide-y divide-gray-100 text-sm">
          {edits.stored.map((receipt) => (
            <li key={receipt.id} className="flex items-center gap-3 py-2">
              <span className="min-w-0 flex-1 truncate text-gray-900">{receipt.name}</span>
              <span className="text-xs text-gray-500 tabular-nums">
                {sizeText(receipt.size, locale)}
              </span>
              <button
                type="button"
                aria-label={t("expenses.receipts.open", { name: receipt.name })}
                title={t("expenses.receipts.open", { name: receipt.name })}
                onClick={() => void open(receipt.id)}
                className={ICON_BUTTON}
              >
                <ExternalLink aria-hidden="true" className="h-4 w-4" />
              </button>
              <button
                type="button"
                aria-label={t("expenses.receipts.remove", { name: receipt.name })}
                title={t("expenses.receipts.remove", { name: receipt.name })}
                onClick={() => edits.remove(receipt.id)}
                className={ICON_BUTTON}
              >
                <X aria-hidden="true" className="h-4 w-4" />
              </button>
            </li>
          ))}
          {edits.added.map((file) => (
            <li key={file.path} className="flex items-center gap-3 py-2">
              <span className="min-w-0 flex-1 truncate text-gray-900">{file.name}</span>
              <span className="text-xs text-amber-700">{t("expenses.receipts.pending")}</span>
              <span className="text-xs text-gray-500 tabular-nums">
                {sizeText(file.size, locale)}
              </span>
              <button
                type="button"
                aria-label={t("expenses.receipts.remove", { name: file.name })}
                title={t("expenses.receipts.remove", { name: file.name })}
                onClick={() => edits.drop(file.path)}
                className={ICON_BUTTON}
              >
                <X aria-hidden="true" className="h-4 w-4" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
