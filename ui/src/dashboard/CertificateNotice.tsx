import { CalendarClock } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { describeCertificate, type StoredCertificate } from "../bridge/certificate";
import type { ScreenProps } from "../components/navigation";
import { useMounted } from "../components/useMounted";
import { formatShortDate } from "../domain/dates";
import { expiryWarning } from "./certificateExpiry";

/** The overview's notice of an electronic certificate that has expired or expires within 30 days. */
export function CertificateNotice({ onNavigate }: Pick<ScreenProps, "onNavigate">) {
  const { t, i18n } = useTranslation();
  const isMounted = useMounted();
  const [certificate, setCertificate] = useState<StoredCertificate | null>(null);

  useEffect(() => {
    // The overview stands without it: a failure to read the certificate shows nothing here.
    describeCertificate().then(
      (stored) => isMounted() && setCertificate(stored),
      () => undefined,
    );
  }, [isMounted]);

  const warning = expiryWarning(certificate);
  if (!certificate || !warning) return null;
  const values = { holder: certificate.holder, date: formatShortDate(warning.day, i18n.language) };
  return (
    <div
      role="status"
      className="flex flex-wrap items-start gap-3 rounded-xl border border-amber-300 bg-amber-50 px-4 py-3 text-sm text-amber-900"
    >
      <CalendarClock aria-hidden="true" className="mt-0.5 h-5 w-5 shrink-0 text-amber-700" />
      <p className="min-w-0 flex-1">
        {t(
          warning.kind === "expired"
            ? "dashboard.certificate_expired"
            : "dashboard.certificate_expiring",
          values,
        )}
      </p>
      <button
        type="button"
        onClick={() => onNavigate("settings")}
        className="rounded-lg border border-amber-300 bg-white px-3 py-1.5 font-medium text-amber-900 hover:bg-amber-100"
      >
        {t("dashboard.certificate_open")}
      </button>
    </div>
  );
}
