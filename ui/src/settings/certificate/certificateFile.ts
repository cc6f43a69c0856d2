import { openFileDialog } from "../../bridge/commands";

/** The kinds of file a PKCS#12 certificate comes in; the open dialog's filter. */
export const CERTIFICATE_EXTENSIONS = ["p12", "pfx"];

/** Asks the user for one certificate file; null when the dialog was cancelled. */
export async function chooseCertificateFile(
  title: string,
  typeName: string,
): Promise<string | null> {
  const chosen = await openFileDialog({
    title,
    multiple: false,
    directory: false,
    filters: [{ name: typeName, extensions: CERTIFICATE_EXTENSIONS }],
  });
  if (typeof chosen === "string") return chosen;
  if (Array.isArray(chosen) && chosen.length === 1) return chosen[0];
  return null;
}

/** The last part of a path, as the dialog names the chosen file. */
export function fileName(path: string): string {
  return path.split(/[\\/]/).pop() ?? path;
}
