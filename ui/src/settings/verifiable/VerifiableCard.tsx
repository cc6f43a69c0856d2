import { FileDown, ListChecks, ShieldCheck, ShieldQuestion } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { HostProgress, type LongCommand } from "../../components/HostProgress";
import { Spinner } from "../../components/Spinner";
import { Switch } from "../../components/Switch";
import { useConfirm } from "../../components/useConfirm";
import { NoticeArea } from "../../components/NoticeArea";
import { SettingsCard } from "../SettingsCard";
import { checkChain } from "../../records/chainHealth";
import { useVerifiable, type VerifiableTask } from "./useVerifiable";
import { LabelledField } from "../../components/LabelledField";
import { RecordModeSection } from "./RecordModeSection";

const BUTTON =
  "inline-flex items-center gap-2 rounded-lg border border-gray-200 bg-white px-4 py-2.5 text-sm font-medium text-gray-800 transition hover:border-gray-300 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-60";

// The long host command a task waits for; the switch answers at once.
const TASK_COMMANDS: Record<VerifiableTask, LongCommand | null> = {
  switch: null,
  verify: "verify_invoice_records",
  export: "export_invoice_records",
};

/**
 * Verifiable invoices: the switch, how the records are kept (sent to the agency or kept here), the
 * verifier and the export of a period's records.
 */
export function VerifiableCard({ onShowRecords }: { onShowRecords?: () => void }) {
  const { t } = useTranslation();
  const { confirm, dialog } = useConfirm();
  const card = useVerifiable(confirm);
  const busy = card.busy !== null;

  function icon(task: VerifiableTask, idle: ReactNode) {
    return card.busy === task ? <Spinner /> : idle;
  }

  return (
    <SettingsCard
      Icon={ShieldCheck}
      tileClassName="bg-sky-50 text-sky-700"
      title={t("verifiable.title")}
      hint={t("verifiable.hint")}
    >
      {card.settings === null ? (
        <div className="flex items-center gap-2 text-sm text-gray-500">
          <Spinner />
          {t("common.loading")}
        </div>
      ) : (
        <div className="flex items-start gap-3">
          <Switch
            on={card.settings.enabled}
            label={t("verifiable.switch_label")}
            disabled={busy}
            onToggle={() => void card.toggle()}
          />
          <div>
            <div aria-hidden="true" className="text-sm font-medium text-gray-900">
              {t("verifiable.switch_label")}
            </div>
            <p className="mt-0.5 text-sm text-gray-500">
              {t(card.settings.enabled ? "verifiable.state_on" : "verifiable.state_off")}
            </p>
          </div>
        </div>
      )}
      <RecordModeSection confirm={confirm} show={card.show} />
      <div className="mt-6 flex flex-wrap gap-3">
        <button
          type="button"
          className={BUTTON}
          disabled={busy}
          onClick={() => {
            void card.verify();
            void checkChain();
          }}
        >
          {icon("verify", <ShieldQuestion aria-hidden="true" className="h-4 w-4" />)}
          {t("verifiable.verify")}
        </button>
        {onShowRecords && (
          <button type="button" className={BUTTON} onClick={onShowRecords}>
            <ListChecks aria-hidden="true" className="h-4 w-4" />
            {t("records.open")}
          </button>
        )}
      </div>
      <h3 className="mt-6 mb-2 text-sm font-medium text-gray-700">
        {t("verifiable.export_title")}
      </h3>
      <div className="flex flex-wrap items-end gap-3">
        <div className="w-44">
          <LabelledField look="form" id="records-from" label={t("verifiable.export_from")}>
            <input
              id="records-from"
              type="date"
              className="field"
              value={card.period.from}
              onChange={(event) => card.setPeriod({ ...card.period, from: event.target.value })}
            />
          </LabelledField>
        </div>
        <div className="w-44">
          <LabelledField look="form" id="records-to" label={t("verifiable.export_to")}>
            <input
              id="records-to"
              type="date"
              className="field"
              value={card.period.to}
              onChange={(event) => card.setPeriod({ ...card.period, to: event.target.value })}
            />
          </LabelledField>
        </div>
        <button
          type="button"
          className={BUTTON}
          disabled={busy}
          onClick={() => void card.exportRecords()}
        >
          {icon("export", <FileDown aria-hidden="true" className="h-4 w-4" />)}
          {t("verifiable.export")}
        </button>
      </div>
      <HostProgress command={card.busy === null ? null : TASK_COMMANDS[card.busy]} />
      {dialog}
      <NoticeArea notice={card.notice} onClose={card.clearNotice} />
    </SettingsCard>
  );
}
