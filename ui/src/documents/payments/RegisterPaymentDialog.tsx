import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../../bridge/host";
import { DialogFormEnd } from "../../components/DialogFormEnd";
import { Modal } from "../../components/Modal";
import { Spinner } from "../../components/Spinner";
import { useMounted } from "../../components/useMounted";
import { todayLocal } from "../../domain/dates";
import { formatSummaryAmount } from "../../domain/money";
import { formattingLocale } from "../../i18n";
import { centsText, parseCents, paymentAmountProblem, paymentDayProblem } from "./paymentChecks";
import {
  PAYMENT_METHODS,
  readBalance,
  registerPayment,
  type InvoiceBalance,
  type PaymentMethod,
} from "./payments";

export interface RegisterPaymentDialogProps {
  /** The invoice the payment is taken on. */
  invoiceId: number;
  /** Called once the payment is stored. */
  onRegistered: () => void;
  onCancel: () => void;
  /** The language of its texts when not the interface's (the editor's is always Spanish). */
  language?: "es";
}

const LABEL = "mb-1.5 block text-xs font-medium tracking-wide text-gray-500 uppercase";

/**
 * "Registrar cobro": the day (today to begin with, never before the issue day), the amount (what the
 * invoice still owes to begin with, never more, never zero), how it was paid and a note. The
 * invoice's total, what came in and what it still owes are shown above the fields.
 */
export function RegisterPaymentDialog({
  invoiceId,
  onRegistered,
  onCancel,
  language,
}: RegisterPaymentDialogProps) {
  const { t: shownT, i18n } = useTranslation();
  const t = language === undefined ? shownT : i18n.getFixedT(language);
  const shownLanguage = language ?? i18n.language;
  const mounted = useMounted();
  const ids = { title: useId(), day: useId(), amount: useId(), method: useId(), note: useId() };
  const dayField = useRef<HTMLInputElement>(null);
  const [balance, setBalance] = useState<InvoiceBalance | null>(null);
  const [day, setDay] = useState(todayLocal);
  const [amount, setAmount] = useState("");
  const [method, setMethod] = useState<PaymentMethod>("transfer");
  const [note, setNote] = useState("");
  const [problem, setProblem] = useState<{ field: "day" | "amount"; text: string } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const locale = formattingLocale(shownLanguage);

  useEffect(() => {
    readBalance(invoiceId).then(
      (read) => {
        if (!mounted()) return;
        if (read === null) return setError(t("documents.gone"));
        setBalance(read);
        setAmount(centsText(Math.max(read.owed_cents, 0), shownLanguage));
        if (read.owed_cents <= 0) setError(t("documents.payment.nothing_owed"));
      },
      (failure: unknown) => mounted() && setError(failureMessage(failure)),
    );
    // The balance is read once, when the dialog opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [invoiceId]);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (balance === null) return;
    const dayProblem = paymentDayProblem(day, balance.issue_date, t, shownLanguage);
    if (dayProblem !== null) return setProblem({ field: "day", text: dayProblem });
    const cents = parseCents(amount);
    const amountProblem = paymentAmountProblem(
      cents,
      balance.owed_cents,
      balance.currency_symbol,
      t,
      shownLanguage,
    );
    if (amountProblem !== null) return setProblem({ field: "amount", text: amountProblem });
    setSaving(true);
    setError(null);
    try {
      await registerPayment(invoiceId, { day, amountCents: cents!, method, note });
      if (mounted()) onRegistered();
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    } finally {
      if (mounted()) setSaving(false);
    }
  }

  const money = (cents: number) =>
    formatSummaryAmount(cents / 100, balance?.currency_symbol ?? "", locale);
  const problemId = `${ids.title}-problem`;
  const fieldProblem = (field: "day" | "amount") =>
    problem?.field === field
      ? { "aria-invalid": true, "aria-describedby": problemId }
      : { "aria-invalid": false };

  return (
    <Modal
      onDismiss={onCancel}
      dismissOnBackdrop={false}
      initialFocus={dayField}
      labelledBy={ids.title}
      className="w-full max-w-lg rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <h2 id={ids.title} className="text-base font-semibold text-gray-900">
        {t("documents.payment.register_title", { number: balance?.number ?? "" })}
      </h2>
      {balance === null && error === null ? (
        <div className="mt-4 flex items-center gap-2 text-sm text-gray-500">
          <Spinner />
          {t("common.loading")}
        </div>
      ) : null}
      {balance !== null && (
        <dl className="mt-4 grid grid-cols-3 gap-3 rounded-lg bg-gray-50 p-3 text-sm">
          {(
            [
              ["total", balance.total_cents],
              ["paid", balance.paid_cents],
              ["owed", balance.owed_cents],
            ] as const
          ).map(([key, cents]) => (
            <div key={key}>
              <dt className="text-xs text-gray-500">{t(`documents.payment.${key}`)}</dt>
              <dd className="font-medium text-gray-900 tabular-nums">{money(cents)}</dd>
            </div>
          ))}
        </dl>
      )}
      <form className="mt-4 grid grid-cols-1 gap-4 sm:grid-cols-2" onSubmit={submit} noValidate>
        <div>
          <label htmlFor={ids.day} className={LABEL}>
            {t("documents.payment.date")}
          </label>
          <input
            ref={dayField}
            id={ids.day}
            type="date"
            className="field"
            min={balance?.issue_date}
            value={day}
            {...fieldProblem("day")}
            onChange={(event) => {
              setDay(event.target.value);
              setProblem(null);
            }}
          />
        </div>
        <div>
          <label htmlFor={ids.amount} className={LABEL}>
            {t("documents.payment.amount")}
          </label>
          <input
            id={ids.amount}
            className="field tabular-nums"
            inputMode="decimal"
            autoComplete="off"
            value={amount}
            {...fieldProblem("amount")}
            onChange={(event) => {
              setAmount(event.target.value);
              setProblem(null);
            }}
          />
        </div>
        {problem !== null && (
          <p id={problemId} role="alert" className="text-xs text-red-700 sm:col-span-2">
            {problem.text}
          </p>
        )}
        <div>
          <label htmlFor={ids.method} className={LABEL}>
            {t("documents.payment.method")}
          </label>
          <select
            id={ids.method}
            className="field"
            value={method}
            onChange={(event) => setMethod(event.target.value as PaymentMethod)}
          >
            {PAYMENT_METHODS.map((option) => (
              <option key={option} value={option}>
                {t(`documents.payment.methods.${option}`)}
              </option>
            ))}
          </select>
        </div>
        <div>
          <label htmlFor={ids.note} className={LABEL}>
            {t("documents.payment.note")}
          </label>
          <input
            id={ids.note}
            className="field"
            maxLength={500}
            value={note}
            onChange={(event) => setNote(event.target.value)}
          />
        </div>
        <DialogFormEnd
          error={error}
          saving={saving}
          saveLabel={t("documents.payment.register")}
          onCancel={onCancel}
        />
      </form>
    </Modal>
  );
}
