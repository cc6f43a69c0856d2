import { saveFileDialog } from "../bridge/commands";
import { exportEinvoice, type EinvoiceFormat } from "../bridge/einvoice";
import { failureMessage } from "../bridge/host";

export type EinvoiceOutcome =
  | { kind: "cancelled" }
  | { kind: "written"; path: string }
  | { kind: "refused"; problems: string[] };

/** The outside world of an export: the host's save dialog and the host's writer. */
export interface EinvoiceSteps {
  /** The absolute path the user chose, or null when the dialog was cancelled. */
  chooseSavePath(suggestedName: string): Promise<string | null>;
  write(documentId: number, format: EinvoiceFormat, path: string): Promise<unknown>;
}

export const hostEinvoiceSteps: EinvoiceSteps = {
  chooseSavePath: (suggestedName) =>
    saveFileDialog({
      defaultPath: suggestedName,
      filters: [{ name: "XML", extensions: ["xml"] }],
    }),
  write: exportEinvoice,
};

/** The suggested file name: "factura-F-2025-1.xml", with what a file name cannot hold replaced. */
export function einvoiceFileName(number: string): string {
  const safe = number.trim().replace(/[\\/:*?"<>|\s]+/g, "-");
  return `factura-${safe === "" ? "sin-numero" : safe}.xml`;
}

/**
 * The host's refusal as lines for the user: a refusal by field comes as a heading and one line per
 * field; any other failure is one line.
 */
export function refusalLines(message: string): string[] {
  const lines = message.split("\n").filter((line) => line.trim() !== "");
  return lines.length > 1 ? lines.slice(1) : lines;
}

/**
 * Exports an issued invoice: asks for the file in the save dialog first (nothing else happens when
 * the user cancels), then has the host check and write it. A refusal comes back as its lines.
 */
export async function exportEinvoiceFile(
  documentId: number,
  number: string,
  format: EinvoiceFormat,
  steps: EinvoiceSteps = hostEinvoiceSteps,
): Promise<EinvoiceOutcome> {
  const path = await steps.chooseSavePath(einvoiceFileName(number));
  if (path === null || path === undefined) return { kind: "cancelled" };
  try {
    await steps.write(documentId, format, path);
  } catch (failure) {
    return { kind: "refused", problems: refusalLines(failureMessage(failure)) };
  }
  return { kind: "written", path };
}
