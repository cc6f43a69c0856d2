import { describe, expect, it } from "vitest";
import { TAX_PRESETS, taxNameOptions } from "./taxPresets";

describe("taxNameOptions", () => {
  it("offers the 45 presets in order, with DSS stored under its longer label", () => {
    expect(TAX_PRESETS).toHaveLength(45);
    expect(TAX_PRESETS[0]).toEqual({
      value: "IVA",
      label: "IVA — España, México, Argentina, Chile, Colombia…",
    });
    expect(TAX_PRESETS[37]).toEqual({ value: "DSS", label: "DSS / VAT — various" });
    expect(TAX_PRESETS[44].value).toBe("0% / Exempt");
    expect(new Set(TAX_PRESETS.map((preset) => preset.value)).size).toBe(45);
  });

  it.each([
    ["a listed name", "IVA", 45],
    ["an empty name", "", 45],
    ["a name differing only in case", "iva", 46],
    ["an unlisted name", "Tasa local", 46],
  ])("puts %s first only when it is not a preset", (_, name, length) => {
    const options = taxNameOptions(name);
    expect(options).toHaveLength(length);
    if (length === 46) expect(options[0]).toEqual({ value: name, label: name });
    expect(options.slice(length - 45)).toEqual(TAX_PRESETS);
  });
});
