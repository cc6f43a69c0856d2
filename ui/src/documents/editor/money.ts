/** The currency code the editor shows amounts in: the settings' code, or EUR when it is empty. */
export function displayCurrencyCode(currencyCode: string | null | undefined): string {
  return currencyCode || "EUR";
}

/**
 * Formats the editor's amounts: es-ES currency style with exactly two decimals ("1234,50 €",
 * "12.345,50 €"), whatever the interface language. A code the locale machinery rejects gives the
 * amount with two decimals and a point, a space and the code.
 */
export function moneyFormatter(currencyCode: string): (amount: number) => string {
  let format: Intl.NumberFormat;
  try {
    format = new Intl.NumberFormat("es-ES", {
      style: "currency",
      currency: currencyCode,
      minimumFractionDigits: 2,
      maximumFractionDigits: 2,
    });
  } catch {
    return (amount) => `${amount.toFixed(2)} ${currencyCode}`;
  }
  return (amount) => format.format(amount);
}
