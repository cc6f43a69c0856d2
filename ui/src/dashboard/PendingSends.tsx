import { CloudOff } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { getSendingStatus } from "../bridge/verifiable";
import type { SendingStatus } from "../domain/invoiceRecord";

/** How often the count is read again while the overview is shown. */
const REFRESH_MS = 15000;

/**
 * The records still to send to the tax agency, shown until every one is sent, with the reason the
 * last send failed. Nothing while none waits (or while the count cannot be read).
 */
export function PendingSends() {
  const { t } = useTranslation();
  const [status, setStatus] = useState<SendingStatus | null>(null);
  useEffect(() => {
    let live = true;
    const read = () =>
      getSendingStatus().then(
        (read) => {
          if (live) setStatus(read);
        },
        () => undefined,
      );
    void read();
    const timer = setInterval(() => void read(), REFRESH_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, []);
  if (status === null || status.pending === 0) return null;
  return (
    <div
      role="status"
      className="flex items-start gap-3 rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
    >
      <CloudOff aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
      <div>
        <p className="font-medium">{t("dashboard.pending_sends", { n: status.pending })}</p>
        {status.last_error !== null && <p>{status.last_error}</p>}
      </div>
    </div>
  );
}
