/** A row's buttons and the list's own, as the focus names them. */
export type ListAction =
  | "edit"
  | "delete"
  | "duplicate"
  | "convert"
  | "mark-paid"
  | "export-einvoice"
  | "register-payment"
  | "new-quote"
  | "new-invoice";

/**
 * Where the keyboard goes when the list is drawn again: a button of the row of a document, a
 * button of the row now at a place (the one that took a removed row's place, or the last), or one
 * of the list's own buttons.
 */
export type ListFocus =
  | { documentId: number; action: ListAction }
  | { index: number; action: ListAction }
  | { action: ListAction };

/**
 * The drawn row at the place `index` of the list (from 0), or the drawn row nearest before it: rows
 * far from the window are not drawn, and the last row stands in for places past the end.
 */
function rowAt(list: HTMLElement, index: number): HTMLElement | undefined {
  let found: HTMLElement | undefined;
  for (const row of list.querySelectorAll<HTMLElement>("[data-document-id]")) {
    if (found !== undefined && Number(row.dataset.index) > index) break;
    found = row;
  }
  return found;
}

/** Focuses the target inside `list`, falling back to `fallback` when it is not there; true when done. */
export function focusInList(list: HTMLElement, target: ListFocus, fallback: ListAction): boolean {
  let row: HTMLElement | null | undefined = list;
  if ("documentId" in target)
    row = list.querySelector<HTMLElement>(`[data-document-id="${target.documentId}"]`);
  else if ("index" in target) row = rowAt(list, target.index);
  const button =
    row?.querySelector<HTMLElement>(`[data-action="${target.action}"]`) ??
    list.querySelector<HTMLElement>(`[data-action="${fallback}"]`);
  button?.focus();
  return button !== null && button !== undefined;
}
