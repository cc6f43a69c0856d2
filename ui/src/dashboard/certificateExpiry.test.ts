import { describe, expect, it } from "vitest";
import { TEST_CERTIFICATE } from "../testing/sendingHost";
import { expiryWarning } from "./certificateExpiry";

const NOW = new Date("2026-12-18T09:00:00Z");

describe("the certificate's expiry on the overview", () => {
  it.each([
    ["in a year", "2027-12-18T00:00:00Z", null],
    ["in 31 days", "2027-01-18T09:00:01Z", null],
    ["in 30 days", "2027-01-17T09:00:00Z", { kind: "expiring", day: "2027-01-17" }],
    ["tomorrow", "2026-12-19T00:00:00Z", { kind: "expiring", day: "2026-12-19" }],
    ["this morning", "2026-12-18T08:59:59Z", { kind: "expired", day: "2026-12-18" }],
    ["last year", "2025-01-01T00:00:00Z", { kind: "expired", day: "2025-01-01" }],
  ])("a certificate expiring %s", (_, notAfter, warning) => {
    expect(expiryWarning({ ...TEST_CERTIFICATE, not_after: notAfter }, NOW)).toEqual(warning);
  });

  it("says nothing without a certificate", () => {
    expect(expiryWarning(null, NOW)).toBeNull();
  });
});
