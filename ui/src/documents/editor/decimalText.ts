// Text of the quantity and unit-price fields: what the field shows for a value, and how the text the
// user typed becomes a value.

/**
 * Empty for 0 (the field then shows its placeholder); otherwise the shortest decimal text that reads
 * back as the same number, with a point (3, 12.5, 0.1; exponent form from 1e21 up and below 1e-6).
 */
export function decimalDisplay(value: number): string {
  return value === 0 ? "" : String(value);
}

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/**
 * The value of a typed text: white space anywhere is dropped, the first comma counts as the decimal
 * point, and anything that is not a plain decimal number (optionally with an exponent) counts as 0.
 * A point used for thousands therefore does not work: "1.234,56" holds two points and gives 0.
 */
export function parseDecimal(text: string): number {
  const compact = text.replace(/\s/g, "").replace(",", ".");
  if (!DECIMAL.test(compact)) return 0;
  const value = Number(compact);
  return Number.isFinite(value) ? value : 0;
}
