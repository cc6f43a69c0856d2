import { useId, useRef, useState, type FormEvent } from "react";
import { failureMessage } from "../bridge/host";
import { DialogFormEnd } from "../components/DialogFormEnd";
import { Modal } from "../components/Modal";
import { useMounted } from "../components/useMounted";
import { i18n } from "../i18n";
import { FREQUENCIES, occurrenceDate, type Frequency, type Schedule } from "./schedule";
import { createSeries } from "./series";

export interface RepeatDialogProps {
  /** The invoice repeated: its number and issue date. */
  invoiceId: number;
  number: string;
  issueDate: string;
  /** Receives the day the series makes its first draft. */
  onStarted: (firstDay: string) => void;
  onCancel: () => void;
}

// Opened from the editor, whose texts are always Spanish.
const t = i18n.getFixedT("es");
const LABEL = "mb-1.5 block text-xs font-medium tracking-wide text-gray-500 uppercase";

/** The schedule as typed, or why it cannot stand. */
function readSchedule(
  frequency: Frequency,
  startsOn: string,
  endsOn: string,
  count: string,
): Schedule | string {
  if (startsOn === "") return t("recurring.missing_start");
  if (endsOn !== "" && endsOn < startsOn) return t("recurring.end_before_start");
  const trimmed = count.trim();
  if (trimmed !== "" && !/^\d{1,3}$/.test(trimmed)) return t("recurring.bad_count");
  const maxCount = trimmed === "" ? null : Number(trimmed);
  if (maxCount === 0) return t("recurring.bad_count");
  return { frequency, starts_on: startsOn, ends_on: endsOn || null, max_count: maxCount };
}

/**
 * "Repetir…": every month, quarter or year from a day (one period after the invoice's date to begin
 * with), optionally until a day or a number of invoices.
 */
export function RepeatDialog({
  invoiceId,
  number,
  issueDate,
  onStarted,
  onCancel,
}: RepeatDialogProps) {
  const mounted = useMounted();
  const ids = { title: useId(), frequency: useId(), from: useId(), until: useId(), count: useId() };
  const first = useRef<HTMLSelectElement>(null);
  const [frequency, setFrequency] = useState<Frequency>("month");
  const [startsOn, setStartsOn] = useState(() => occurrenceDate(issueDate, "month", 1));
  const [endsOn, setEndsOn] = useState("");
  const [count, setCount] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const schedule = readSchedule(frequency, startsOn, endsOn, count);
    if (typeof schedule === "string") return setError(schedule);
    setSaving(true);
    setError(null);
    try {
      await createSeries(invoiceId, schedule);
      if (mounted()) onStarted(schedule.starts_on);
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    } finally {
      if (mounted()) setSaving(false);
    }
  }

  return (
    <Modal
      onDismiss={onCancel}
      dismissOnBackdrop={false}
      initialFocus={first}
      labelledBy={ids.title}
      className="w-full max-w-lg rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <div lang="es">
        <h2 id={ids.title} className="text-base font-semibold text-gray-900">
          {t("recurring.repeat_title", { number })}
        </h2>
        <form className="mt-4 grid grid-cols-1 gap-4 sm:grid-cols-2" onSubmit={submit} noValidate>
          <div className="sm:col-span-2">
            <label htmlFor={ids.frequency} className={LABEL}>
              {t("recurring.frequency")}
            </label>
            <select
              ref={first}
              id={ids.frequency}
              className="field"
              value={frequency}
              onChange={(event) => setFrequency(event.target.value as Frequency)}
            >
              {FREQUENCIES.map((option) => (
                <option key={option} value={option}>
                  {t(`recurring.frequencies.${option}`)}
                </option>
              ))}
            </select>
          </div>
          <div>
            <label htmlFor={ids.from} className={LABEL}>
              {t("recurring.starts_on")}
            </label>
            <input
              id={ids.from}
              type="date"
              className="field"
              value={startsOn}
              onChange={(event) => setStartsOn(event.target.value)}
            />
          </div>
          <div>
            <label htmlFor={ids.until} className={LABEL}>
              {t("recurring.ends_on")}
            </label>
            <input
              id={ids.until}
              type="date"
              className="field"
              min={startsOn || undefined}
              value={endsOn}
              onChange={(event) => setEndsOn(event.target.value)}
            />
          </div>
          <div className="sm:col-span-2">
            <label htmlFor={ids.count} className={LABEL}>
              {t("recurring.max_count")}
            </label>
            <input
              id={ids.count}
              className="field"
              inputMode="numeric"
              value={count}
              onChange={(event) => setCount(event.target.value)}
            />
          </div>
          <DialogFormEnd
            error={error}
            saving={saving}
            saveLabel={t("recurring.start")}
            onCancel={onCancel}
          />
        </form>
      </div>
    </Modal>
  );
}
