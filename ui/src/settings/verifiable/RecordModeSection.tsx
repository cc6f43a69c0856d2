import { useTranslation } from "react-i18next";
import type { Notice } from "../../components/useNotice";
import { formatShortDate } from "../../domain/dates";
import { useRecordMode } from "./useRecordMode";

const LEGEND = "mb-2 text-sm font-medium text-gray-700";

const MODES = [
  { value: "send", label: "verifiable.mode_send", hint: "verifiable.mode_send_hint" },
  { value: "local", label: "verifiable.mode_local", hint: "verifiable.mode_local_hint" },
] as const;

const ENVIRONMENTS = [
  { value: "production", label: "verifiable.environment_production" },
  { value: "test", label: "verifiable.environment_test" },
] as const;

/** "Modo de registro" (send to the tax agency or keep here) and the agency's "Entorno". */
export function RecordModeSection({
  confirm,
  show,
}: {
  confirm: (message: string, confirmLabel: string) => Promise<boolean>;
  show: (notice: Notice, hideAfterMs?: number) => void;
}) {
  const { t, i18n } = useTranslation();
  const { mode, saving, chooseMode, chooseEnvironment } = useRecordMode(confirm, show);
  if (mode === null) return null;
  return (
    <div className="mt-6 flex flex-col gap-4">
      <fieldset disabled={saving}>
        <legend className={LEGEND}>{t("verifiable.mode_title")}</legend>
        <div className="flex flex-col gap-3">
          {MODES.map(({ value, label, hint }) => (
            <div key={value} className="flex items-start gap-2 text-sm">
              <input
                id={`record-mode-${value}`}
                type="radio"
                name="record-mode"
                className="mt-1"
                value={value}
                checked={mode.mode === value}
                aria-describedby={`record-mode-${value}-hint`}
                onChange={() => void chooseMode(value)}
              />
              <div>
                <label htmlFor={`record-mode-${value}`} className="font-medium text-gray-900">
                  {t(label)}
                </label>
                <p id={`record-mode-${value}-hint`} className="text-gray-500">
                  {t(hint)}
                </p>
              </div>
            </div>
          ))}
        </div>
        {mode.locked_until !== null && (
          <p className="mt-2 text-sm text-amber-800">
            {t("verifiable.mode_locked", {
              date: formatShortDate(mode.locked_until, i18n.language),
            })}
          </p>
        )}
      </fieldset>
      <fieldset disabled={saving}>
        <legend className={LEGEND}>{t("verifiable.environment")}</legend>
        <div className="flex flex-wrap gap-4 text-sm text-gray-800">
          {ENVIRONMENTS.map(({ value, label }) => (
            <label key={value} className="inline-flex items-center gap-2">
              <input
                type="radio"
                name="record-environment"
                value={value}
                checked={mode.environment === value}
                onChange={() => void chooseEnvironment(value)}
              />
              {t(label)}
            </label>
          ))}
        </div>
      </fieldset>
    </div>
  );
}
