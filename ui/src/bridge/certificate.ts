import { invoke } from "./host";

/** A certificate as the host describes it; times are "YYYY-MM-DDTHH:MM:SSZ". */
export interface CertificateInfo {
  holder: string;
  tax_id: string;
  issuer: string;
  not_before: string;
  not_after: string;
}

/** The kept certificate: whether the user acts as the issuer's representative, and whether its password is at hand. */
export interface StoredCertificate extends CertificateInfo {
  representative: boolean;
  password_available: boolean;
}

/** A file offered for import, opened and checked; nothing is kept. */
export interface OfferedCertificate extends CertificateInfo {
  /** The certificate's tax id is not the issuer's: the user must confirm acting as representative. */
  needs_representative: boolean;
}

export function inspectCertificate(path: string, password: string): Promise<OfferedCertificate> {
  return invoke<OfferedCertificate>("inspect_certificate", { path, password });
}

/** Keeps the file (owner-only) and its password (the desktop's keyring, or this session's memory). */
export function importCertificate(
  path: string,
  password: string,
  representative: boolean,
): Promise<StoredCertificate> {
  return invoke<StoredCertificate>("import_certificate", { path, password, representative });
}

/** The kept certificate, or null when none is kept. */
export function describeCertificate(): Promise<StoredCertificate | null> {
  return invoke<StoredCertificate | null>("describe_certificate");
}

/** Supplies the kept certificate's password for this session; refused when it does not open it. */
export function unlockCertificate(password: string): Promise<StoredCertificate> {
  return invoke<StoredCertificate>("unlock_certificate", { password });
}

/** Removes the kept certificate's file and its password. */
export async function removeCertificate(): Promise<void> {
  await invoke("remove_certificate");
}
