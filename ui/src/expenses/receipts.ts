import { openFileDialog } from "../bridge/commands";
import { invoke } from "../bridge/host";

/** A receipt linked to a stored expense, as the host lists it. */
export interface Receipt {
  id: number;
  expense_id: number;
  name: string;
  content_type: string;
  size: number;
  attached_at: string;
}

/** A file chosen and checked as a receipt, attached when the expense is saved. */
export interface ChosenReceipt {
  path: string;
  name: string;
  content_type: string;
  size: number;
}

export const RECEIPT_EXTENSIONS = ["pdf", "png", "jpg", "jpeg", "webp", "gif", "xml", "xsig"];

export function listReceipts(expenseId: number): Promise<Receipt[]> {
  return invoke<Receipt[]>("list_receipts", { expenseId });
}

/** Asks for a file in the host's dialog and has the host check it; null when the dialog is cancelled. */
export async function chooseReceipt(
  title: string,
  filterName: string,
): Promise<ChosenReceipt | null> {
  const chosen = await openFileDialog({
    title,
    filters: [{ name: filterName, extensions: RECEIPT_EXTENSIONS }],
  });
  const path = Array.isArray(chosen) ? chosen[0] : chosen;
  if (!path) return null;
  const checked = await invoke<Omit<ChosenReceipt, "path">>("check_receipt", { sourcePath: path });
  return { path, ...checked };
}

export function attachReceipt(expenseId: number, sourcePath: string): Promise<Receipt> {
  return invoke<Receipt>("attach_receipt", { expenseId, sourcePath });
}

export async function detachReceipt(receiptId: number): Promise<void> {
  await invoke("detach_receipt", { receiptId });
}

/** Opens the stored file with the desktop's viewer for its type. */
export async function openReceipt(receiptId: number): Promise<void> {
  await invoke("open_receipt", { receiptId });
}
