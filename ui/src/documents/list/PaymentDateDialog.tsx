import { useId, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { todayLocal } from "../../domain/dates";
import { Modal } from "../../components/Modal";
import { paymentDayProblem } from "../payments/paymentChecks";

export interface PaymentDateDialogProps {
  /** The invoice's number and issue date (YYYY-MM-DD): the payment cannot come before it. */
  number: string;
  issueDate: string;
  /** Receives the day the invoice was paid (YYYY-MM-DD). */
  onConfirm: (day: string) => void;
  onCancel: () => void;
}

/**
 * Asks the day an invoice was paid, today to begin with; a day before the invoice's issue date, or
 * none, is refused with a message under the field.
 */
export function PaymentDateDialog({
  number,
  issueDate,
  onConfirm,
  onCancel,
}: PaymentDateDialogProps) {
  const { t, i18n } = useTranslation();
  const titleId = useId();
  const fieldId = useId();
  const errorId = useId();
  const field = useRef<HTMLInputElement>(null);
  const [day, setDay] = useState(todayLocal);
  const [error, setError] = useState<string | null>(null);

  function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const problem = paymentDayProblem(day, issueDate, t, i18n.language);
    if (problem !== null) return setError(problem);
    onConfirm(day);
  }

  return (
    <Modal
      onDismiss={onCancel}
      dismissOnBackdrop
      initialFocus={field}
      labelledBy={titleId}
      className="w-full max-w-sm rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <h2 id={titleId} className="text-base font-semibold text-gray-900">
        {t("documents.payment.title", { number })}
      </h2>
      <form className="mt-4" onSubmit={submit} noValidate>
        <label
          htmlFor={fieldId}
          className="mb-1.5 block text-xs font-medium tracking-wide text-gray-500 uppercase"
        >
          {t("documents.payment.date")}
        </label>
        <input
          ref={field}
          id={fieldId}
          type="date"
          className="field"
          min={issueDate}
          value={day}
          aria-invalid={error !== null}
          aria-describedby={error !== null ? errorId : undefined}
          onChange={(event) => {
            setDay(event.target.value);
            setError(null);
          }}
        />
        {error !== null && (
          <p id={errorId} role="alert" className="mt-1.5 text-xs text-red-700">
            {error}
          </p>
        )}
        <div className="mt-6 flex justify-end gap-2">
          <button
            type="button"
            onClick={onCancel}
            className="rounded-lg border border-gray-200 bg-white px-4 py-2 text-sm font-medium text-gray-700 transition hover:bg-gray-50"
          >
            {t("common.cancel")}
          </button>
          <button
            type="submit"
            className="rounded-lg bg-gray-900 px-4 py-2 text-sm font-medium text-white shadow-sm transition hover:bg-gray-800"
          >
            {t("documents.mark_paid")}
          </button>
        </div>
      </form>
    </Modal>
  );
}
