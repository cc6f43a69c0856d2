import { addDays } from "./dates";

/** The most days after its issue date an invoice may fall due by the payment days setting. */
export const MAX_DUE_DAYS = 3650;

/**
 * The due date the payment days give an invoice issued on `issueDate`; null when no days are set or
 * the issue date is empty.
 */
export function dueFromTerms(issueDate: string, dueDays: number | null | undefined): string | null {
  if (dueDays == null || issueDate === "") return null;
  return addDays(issueDate, dueDays);
}

/**
 * The payment days as typed in settings: null for an empty field, a whole number of days from 1 to
 * the maximum, or "invalid" for anything else.
 */
export function parseDueDays(text: string): number | null | "invalid" {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  if (!/^\d+$/.test(trimmed)) return "invalid";
  const days = Number(trimmed);
  return days >= 1 && days <= MAX_DUE_DAYS ? days : "invalid";
}
