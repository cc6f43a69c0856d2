/** The company's details, tax defaults, currency, logo and numbering counters (row 1 of company_settings). */
export interface CompanySettings {
  company_name: string;
  logo_path: string | null;
  tax_name: string;
  tax_rate: number;
  currency_code: string;
  currency_symbol: string;
  tax_id_label: string;
  tax_id_value: string;
  address: string | null;
  email: string | null;
  phone: string | null;
  default_irpf: number;
  invoice_prefix: string;
  quote_prefix: string;
  next_invoice_no: number;
  next_quote_no: number;
}

/** The starting record, used before the stored one arrives and as the base under it. */
export function defaultSettings(): CompanySettings {
  return {
    company_name: "",
    logo_path: null,
    tax_name: "IVA",
    tax_rate: 21,
    currency_code: "EUR",
    currency_symbol: "€",
    tax_id_label: "NIF",
    tax_id_value: "",
    address: "",
    email: "",
    phone: "",
    default_irpf: 0,
    invoice_prefix: "F-",
    quote_prefix: "P-",
    next_invoice_no: 1,
    next_quote_no: 1,
  };
}

/** Lays a record read from the host over the defaults: every returned field, null included, wins. */
export function withDefaults(stored: Partial<CompanySettings> | null | undefined): CompanySettings {
  return { ...defaultSettings(), ...(stored ?? {}) };
}
