import type { Language } from "../i18n";

/** One choice of the currency list. */
export interface CurrencyEntry {
  code: string;
  /** Narrow symbol in the interface language, or the code when there is none. */
  symbol: string;
  /** "EUR — euro (€)": code, display name and symbol. */
  label: string;
}

/** The ISO 4217 codes offered when the web view cannot list the currencies it supports. */
export const FALLBACK_CURRENCY_CODES: readonly string[] = (
  "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BRL BSD BTN " +
  "BWP BYN BZD CAD CDF CHF CLP CNY COP CRC CUP CVE CZK DJF DKK DOP DZD EGP ERN ETB EUR FJD " +
  "FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HRK HTG HUF IDR ILS INR IQD IRR ISK JMD JOD " +
  "JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT " +
  "MOP MRU MUR MVR MWK MXN MYR MZN NAD NGN NIO NOK NPR NZD OMR PAB PEN PGK PHP PKR PLN PYG " +
  "QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLE SOS SRD SSP STN SVC SYP SZL THB TJS " +
  "TMT TND TOP TRY TTD TWD TZS UAH UGX USD UYU UZS VES VND VUV WST XAF XCD XOF XPF YER ZAR " +
  "ZMW ZWL"
).split(" ");

/** The currency codes the web view's locale data knows, or the fallback list when it cannot tell. */
export function supportedCurrencyCodes(
  intl: Pick<typeof Intl, "supportedValuesOf"> = Intl,
): readonly string[] {
  if (typeof intl.supportedValuesOf !== "function") return FALLBACK_CURRENCY_CODES;
  try {
    return intl.supportedValuesOf("currency");
  } catch {
    return FALLBACK_CURRENCY_CODES;
  }
}

function displayNames(language: Language): Intl.DisplayNames | null {
  try {
    return new Intl.DisplayNames([language], { type: "currency" });
  } catch {
    return null;
  }
}

function narrowSymbol(language: Language, code: string): string {
  try {
    const parts = new Intl.NumberFormat(language, {
      style: "currency",
      currency: code,
      currencyDisplay: "narrowSymbol",
    }).formatToParts(0);
    return parts.find((part) => part.type === "currency")?.value || code;
  } catch {
    return code;
  }
}

/** Every currency with its name and narrow symbol in the interface language, ordered by code. */
export function buildCurrencyList(
  language: Language,
  codes: readonly string[] = supportedCurrencyCodes(),
): CurrencyEntry[] {
  const names = displayNames(language);
  return codes
    .map((code) => {
      let name = code;
      try {
        name = names?.of(code) || code;
      } catch {
        // An unknown code keeps its code as its name.
      }
      const symbol = narrowSymbol(language, code);
      return { code, symbol, label: `${code} — ${name} (${symbol})` };
    })
    .sort((a, b) => (a.code < b.code ? -1 : a.code > b.code ? 1 : 0));
}

/** One option of the currency select. */
export interface CurrencyOption {
  value: string;
  text: string;
}

/**
 * The currency select's options: the stored code alone first when the list lacks it (a historical
 * code, say), then every entry by its label.
 */
export function currencyOptions(
  entries: readonly CurrencyEntry[],
  storedCode: string,
): CurrencyOption[] {
  const options = entries.map((entry) => ({ value: entry.code, text: entry.label }));
  const listed = entries.some((entry) => entry.code === storedCode);
  return listed ? options : [{ value: storedCode, text: storedCode }, ...options];
}
