import type { TFunction } from "i18next";
import { formatShortDate } from "../../domain/dates";
import { formatSummaryAmount } from "../../domain/money";
import { formattingLocale } from "../../i18n";

/**
 * Why a payment day cannot stand, or null: there must be one, and an invoice is not paid before the
 * day it was issued.
 */
export function paymentDayProblem(
  day: string,
  issueDate: string,
  t: TFunction,
  language: string,
): string | null {
  if (day === "") return t("documents.payment.missing");
  if (day < issueDate) {
    const issued = formatShortDate(issueDate, formattingLocale(language));
    return t("documents.payment.before_issue", { date: issued });
  }
  return null;
}

/**
 * An amount as typed, in whole cents: digits with at most two decimals after a point or a comma,
 * spaces ignored; null for anything else.
 */
export function parseCents(text: string): number | null {
  const compact = text.replace(/\s/g, "").replace(",", ".");
  if (!/^(\d+(\.\d{0,2})?|\.\d{1,2})$/.test(compact)) return null;
  const [units = "", decimals = ""] = compact.split(".");
  return Number(units || "0") * 100 + Number(decimals.padEnd(2, "0"));
}

/** Why an amount of cents cannot be taken on an invoice that owes `owedCents`, or null. */
export function paymentAmountProblem(
  cents: number | null,
  owedCents: number,
  currencySymbol: string,
  t: TFunction,
  language: string,
): string | null {
  if (cents === null || cents <= 0) return t("documents.payment.amount_invalid");
  if (cents > owedCents) {
    const owed = formatSummaryAmount(owedCents / 100, currencySymbol, formattingLocale(language));
    return t("documents.payment.amount_over", { amount: owed });
  }
  return null;
}

/** Cents as the amount field shows them: "125.50" with a comma in Spanish and Portuguese. */
export function centsText(cents: number, language: string): string {
  const text = (cents / 100).toFixed(2);
  return language.startsWith("en") ? text : text.replace(".", ",");
}
