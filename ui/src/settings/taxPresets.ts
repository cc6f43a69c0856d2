/** One choice of the tax name list: `value` is stored and printed, `label` is only shown in the list. */
export interface TaxNameOption {
  value: string;
  label: string;
}

/** The tax names offered by the settings screen, in the order shown. Labels are not translated. */
export const TAX_PRESETS: readonly TaxNameOption[] = [
  { value: "IVA", label: "IVA — España, México, Argentina, Chile, Colombia…" },
  { value: "VAT", label: "VAT — United Kingdom, Ireland, EU (EN)" },
  { value: "GST", label: "GST — Australia, Canada, Singapore, India…" },
  { value: "TVA", label: "TVA — France, Belgium, Luxembourg, Morocco…" },
  { value: "MwSt", label: "MwSt — Germany (Mehrwertsteuer)" },
  { value: "USt", label: "USt — Austria / Germany (Umsatzsteuer)" },
  { value: "BTW", label: "BTW — Netherlands / Belgium (NL)" },
  { value: "IVA/VAT", label: "IVA/VAT — Portugal / bilingual docs" },
  { value: "IGIC", label: "IGIC — Canarias (España)" },
  { value: "IPSI", label: "IPSI — Ceuta / Melilla" },
  { value: "Sales Tax", label: "Sales Tax — USA (state)" },
  { value: "HST", label: "HST — Canada (Harmonized)" },
  { value: "PST", label: "PST — Canada (Provincial)" },
  { value: "QST", label: "QST — Québec (TVQ)" },
  { value: "TVQ", label: "TVQ — Québec" },
  { value: "ITBIS", label: "ITBIS — República Dominicana" },
  { value: "IVU", label: "IVU — Puerto Rico" },
  { value: "ISC", label: "ISC — select LatAm excise" },
  { value: "ICMS", label: "ICMS — Brasil" },
  { value: "ISS", label: "ISS — Brasil (servicios)" },
  { value: "PIS", label: "PIS — Brasil" },
  { value: "COFINS", label: "COFINS — Brasil" },
  { value: "IPI", label: "IPI — Brasil" },
  { value: "Moms", label: "Moms — Denmark / Sweden" },
  { value: "MVA", label: "MVA — Norway" },
  { value: "ALV", label: "ALV — Finland" },
  { value: "ÁFA", label: "ÁFA — Hungary" },
  { value: "DPH", label: "DPH — Czechia / Slovakia" },
  { value: "PDV", label: "PDV — Croatia / Serbia / Bosnia" },
  { value: "DDV", label: "DDV — Slovenia" },
  { value: "PVN", label: "PVN — Latvia" },
  { value: "PVM", label: "PVM — Lithuania" },
  { value: "KM", label: "KM — Estonia (käibemaks)" },
  { value: "ΦΠΑ", label: "ΦΠΑ — Greece (VAT)" },
  { value: "KDV", label: "KDV — Türkiye" },
  { value: "НДС", label: "НДС — Russia / CIS" },
  { value: "ПДВ", label: "ПДВ — Ukraine" },
  { value: "DSS", label: "DSS / VAT — various" },
  { value: "PPN", label: "PPN — Indonesia" },
  { value: "SST", label: "SST — Malaysia" },
  { value: "CT", label: "CT — Consumption Tax (Japan)" },
  { value: "VAT/GST", label: "VAT/GST — New Zealand / mixed" },
  { value: "Impuesto", label: "Impuesto — generic (ES)" },
  { value: "Tax", label: "Tax — generic (EN)" },
  { value: "0% / Exempt", label: "0% / Exempt — no tax label" },
];

/**
 * The tax name list for a stored name: the presets, preceded by the name itself when it is not
 * empty and not one of them, so that a name typed elsewhere stays selectable.
 */
export function taxNameOptions(storedName: string): readonly TaxNameOption[] {
  const listed = storedName === "" || TAX_PRESETS.some((preset) => preset.value === storedName);
  return listed ? TAX_PRESETS : [{ value: storedName, label: storedName }, ...TAX_PRESETS];
}
