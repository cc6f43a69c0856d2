import { useTranslation } from "react-i18next";
import type { PaymentDetails } from "../domain/paymentDetails";
import { ibanLooksWrong } from "./ibanCheck";
import { LabelledField } from "../components/LabelledField";

export interface PaymentFieldsProps {
  details: PaymentDetails;
  onChange: (patch: Partial<PaymentDetails>) => void;
  /** The payment days as typed: empty, or the days after its issue date a new invoice falls due. */
  dueDays: string;
  onDueDaysChange: (text: string) => void;
}

/**
 * The IBAN (checked softly: a hint, saving still allowed), the default payment terms and the payment
 * days.
 */
export function PaymentFields({ details, onChange, dueDays, onDueDaysChange }: PaymentFieldsProps) {
  const { t } = useTranslation();
  const wrongIban = ibanLooksWrong(details.iban);
  return (
    <div className="grid grid-cols-1 gap-5 sm:grid-cols-2 sm:gap-4">
      <LabelledField look="form" id="iban" label={t("settings.company.iban")}>
        <input
          id="iban"
          className="field"
          placeholder="ES91 2100 0418 4502 0005 1332"
          autoComplete="off"
          spellCheck={false}
          aria-describedby={wrongIban ? "iban-hint" : undefined}
          value={details.iban ?? ""}
          onChange={(event) => onChange({ iban: event.target.value })}
        />
        {wrongIban && (
          <p id="iban-hint" className="mt-1.5 text-xs text-amber-700">
            {t("settings.company.iban_hint")}
          </p>
        )}
      </LabelledField>
      <LabelledField look="form" id="payment_terms" label={t("settings.company.payment_terms")}>
        <input
          id="payment_terms"
          className="field"
          placeholder="Transferencia a 30 días"
          value={details.payment_terms ?? ""}
          onChange={(event) => onChange({ payment_terms: event.target.value })}
        />
      </LabelledField>
      <LabelledField look="form" id="due_days" label={t("settings.company.due_days")}>
        <input
          id="due_days"
          className="field"
          inputMode="numeric"
          placeholder="30"
          aria-describedby="due_days-hint"
          value={dueDays}
          onChange={(event) => onDueDaysChange(event.target.value)}
        />
        <p id="due_days-hint" className="mt-1.5 text-xs text-gray-500">
          {t("settings.company.due_days_hint")}
        </p>
      </LabelledField>
    </div>
  );
}
