import { describe, expect, it } from "vitest";
import { decimalDisplay, parseDecimal } from "./decimalText";

describe("parseDecimal", () => {
  it.each([
    ["12,5", 12.5],
    [" 1 234,5 ", 1234.5],
    ["\u00a01\u202f234,5\t", 1234.5],
    ["1.234,56", 0],
    ["1,5,2", 0],
    ["-", 0],
    [".", 0],
    ["", 0],
    ["abc", 0],
    ["12abc", 0],
    ["1e3", 1000],
    ["2E-2", 0.02],
    ["1e999", 0],
    ["-3,25", -3.25],
    ["+4", 4],
    [",5", 0.5],
    ["7.", 7],
    ["0", 0],
    ["Infinity", 0],
    ["0x10", 0],
  ])("%j commits %d", (typed, value) => {
    expect(parseDecimal(typed)).toBe(value);
  });
});

describe("decimalDisplay", () => {
  it.each([
    [0, ""],
    [3, "3"],
    [12.5, "12.5"],
    [0.1, "0.1"],
    [-1.5, "-1.5"],
    [1e21, "1e+21"],
    [1e-7, "1e-7"],
  ])("%d shows as %j", (value, text) => {
    expect(decimalDisplay(value)).toBe(text);
  });
});
