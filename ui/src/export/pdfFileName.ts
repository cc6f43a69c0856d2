/**
 * The file name suggested in the save dialog for a document number: trimmed, every run of
 * characters other than ASCII letters, digits, "_", "." and "-" made one "_", "documento" when
 * nothing is left, and ".pdf" appended.
 */
export function pdfFileName(documentNumber: string): string {
  const safe = documentNumber.trim().replace(/[^A-Za-z0-9_.-]+/g, "_");
  return `${safe || "documento"}.pdf`;
}
