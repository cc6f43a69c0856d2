import { HandCoins, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { failureMessage } from "../../bridge/host";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { ErrorBox } from "../../components/ErrorBox";
import { useMounted } from "../../components/useMounted";
import { formatShortDate } from "../../domain/dates";
import { formatSummaryAmount } from "../../domain/money";
import { i18n } from "../../i18n";
import { RegisterPaymentDialog } from "../payments/RegisterPaymentDialog";
import {
  deletePayment,
  listPayments,
  readBalance,
  type InvoiceBalance,
  type Payment,
} from "../payments/payments";
import { EditorCard } from "./EditorCard";
import { SECONDARY_BUTTON, ICON } from "./styles";

export interface PaymentsCardProps {
  invoiceId: number;
  /** Receives the invoice's status and paid day after a payment was taken or deleted. */
  onChanged: (status: string, paidDate: string | null) => void;
}

const t = i18n.getFixedT("es");
const money = (cents: number, symbol: string) => formatSummaryAmount(cents / 100, symbol, "es-ES");

/**
 * A stored invoice's payments ("Cobros"): each with its day, way, amount and note and a button to
 * delete it, what the invoice still owes, and "Registrar cobro" while it owes something.
 */
export function PaymentsCard({ invoiceId, onChanged }: PaymentsCardProps) {
  const mounted = useMounted();
  const [payments, setPayments] = useState<Payment[]>([]);
  const [balance, setBalance] = useState<InvoiceBalance | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [registering, setRegistering] = useState(false);
  const [deleting, setDeleting] = useState<Payment | null>(null);

  const read = useCallback(async () => {
    const [list, read] = await Promise.all([listPayments(invoiceId), readBalance(invoiceId)]);
    if (!mounted()) return null;
    setPayments(list);
    setBalance(read);
    return read;
  }, [invoiceId, mounted]);

  useEffect(() => {
    read().catch((failure: unknown) => mounted() && setError(failureMessage(failure)));
  }, [read, mounted]);

  async function afterChange(change: () => Promise<void>) {
    setError(null);
    try {
      await change();
      const after = await read();
      if (after) onChanged(after.status, after.paid_date);
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    }
  }

  if (balance === null) return null;
  const symbol = balance.currency_symbol;
  const owes = balance.owed_cents > 0 && balance.status !== "cancelled";
  return (
    <EditorCard title={t("documents.payment.list_title")} Icon={HandCoins} headingGap="mb-3">
      {payments.length === 0 ? (
        <p className="text-sm text-gray-500">{t("documents.payment.list_empty")}</p>
      ) : (
        <ul className="divide-y divide-gray-100 text-sm">
          {payments.map((payment) => (
            <li key={payment.id} className="flex items-center gap-2 py-2">
              <div className="min-w-0 flex-1">
                <p className="text-gray-900">
                  {formatShortDate(payment.paid_on, "es-ES")} ·{" "}
                  {t(`documents.payment.methods.${payment.method}`)}
                </p>
                {payment.note !== "" && (
                  <p className="truncate text-xs text-gray-500">{payment.note}</p>
                )}
              </div>
              <span className="font-medium text-gray-900 tabular-nums">
                {money(payment.amount_cents, symbol)}
              </span>
              <button
                type="button"
                aria-label={`${t("documents.payment.delete")} ${formatShortDate(payment.paid_on, "es-ES")}`}
                title={t("documents.payment.delete")}
                onClick={() => setDeleting(payment)}
                className="flex h-8 w-7 items-center justify-center rounded-lg text-gray-400 hover:bg-red-50 hover:text-red-600"
              >
                <Trash2 aria-hidden="true" className={ICON} />
              </button>
            </li>
          ))}
        </ul>
      )}
      <p className="mt-3 flex justify-between border-t border-gray-100 pt-3 text-sm">
        <span className="text-gray-600">{t("documents.payment.owed")}</span>
        <span className="font-semibold text-gray-900 tabular-nums" data-testid="invoice-owed">
          {money(balance.status === "paid" ? 0 : balance.owed_cents, symbol)}
        </span>
      </p>
      {error !== null && (
        <div className="mt-3">
          <ErrorBox message={error} />
        </div>
      )}
      {owes && (
        <button
          type="button"
          onClick={() => setRegistering(true)}
          className={`${SECONDARY_BUTTON} mt-3 w-full hover:bg-gray-50`}
        >
          <HandCoins aria-hidden="true" className={ICON} />
          {t("documents.payment.register")}
        </button>
      )}
      {registering && (
        <RegisterPaymentDialog
          invoiceId={invoiceId}
          language="es"
          onCancel={() => setRegistering(false)}
          onRegistered={() => {
            setRegistering(false);
            void afterChange(async () => {});
          }}
        />
      )}
      {deleting && (
        <ConfirmDialog
          message={t("documents.payment.confirm_delete")}
          confirmLabel={t("documents.payment.delete")}
          onConfirm={() => {
            const payment = deleting;
            setDeleting(null);
            void afterChange(() => deletePayment(payment.id));
          }}
          onCancel={() => setDeleting(null)}
        />
      )}
    </EditorCard>
  );
}
