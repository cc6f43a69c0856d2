import { describe, expect, it } from "vitest";
import { pdfFileName } from "./pdfFileName";

describe("pdfFileName", () => {
  it.each([
    ["F-12", "F-12.pdf"],
    ["P 2025/7", "P_2025_7.pdf"],
    ["Nº 7/2025", "N_7_2025.pdf"],
    ["  F-12 \n", "F-12.pdf"],
    ["", "documento.pdf"],
    ["  ", "documento.pdf"],
    ["###", "_.pdf"],
    ["año.2025_v1", "a_o.2025_v1.pdf"],
    ["a  //  b", "a_b.pdf"],
  ])("%j → %j", (number, expected) => {
    expect(pdfFileName(number)).toBe(expected);
  });
});
