import { describe, expect, it } from "vitest";
import { bytesToBase64, bytesToBinaryString } from "./binaryText";

function pseudoRandomBytes(length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let state = 12345;
  for (let i = 0; i < length; i++) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

describe("bytesToBase64", () => {
  // Lengths around the chunk size and the three padding cases.
  it.each([0, 1, 2, 3, 32767, 32768, 32769, 65536, 100_001])(
    "equals a one-pass encoding for %i bytes",
    (length) => {
      const bytes = pseudoRandomBytes(length);
      expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
    },
  );

  it("encodes every byte value", () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    expect(bytesToBinaryString(all)).toBe(Buffer.from(all).toString("latin1"));
    expect(bytesToBase64(Uint8Array.from([37, 80, 68, 70]))).toBe("JVBERg==");
  });
});
