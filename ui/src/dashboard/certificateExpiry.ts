import type { StoredCertificate } from "../bridge/certificate";

/** How many days ahead the overview starts announcing a certificate's expiry. */
export const EXPIRY_NOTICE_DAYS = 30;

export interface ExpiryWarning {
  kind: "expiring" | "expired";
  /** The day the certificate stops being valid (YYYY-MM-DD, UTC). */
  day: string;
}

/**
 * Whether the kept certificate has expired or expires within EXPIRY_NOTICE_DAYS of `now`; null when
 * there is none or it stays valid longer.
 */
export function expiryWarning(
  certificate: StoredCertificate | null,
  now: Date = new Date(),
): ExpiryWarning | null {
  if (!certificate) return null;
  const end = Date.parse(certificate.not_after);
  if (Number.isNaN(end)) return null;
  const day = certificate.not_after.slice(0, 10);
  if (end <= now.getTime()) return { kind: "expired", day };
  const days = (end - now.getTime()) / 86_400_000;
  return days <= EXPIRY_NOTICE_DAYS ? { kind: "expiring", day } : null;
}
