import { describe, expect, it } from "vitest";
import { drawnHeight, pageOffsets } from "./pageSlices";

// A4 as jsPDF measures it: 595.28 × 841.89 points in millimetres.
const W = (595.28 * 25.4) / 72;
const H = (841.89 * 25.4) / 72;

describe("pageOffsets", () => {
  it("gives one page for an image up to one page high", () => {
    expect(pageOffsets(H / 3, H)).toEqual([0]);
    expect(pageOffsets(H, H)).toEqual([0]);
  });

  it("gives a second page for any overflow, shifted up one page height", () => {
    expect(pageOffsets(H * 1.5, H)).toEqual([0, -H]);
    expect(pageOffsets(H + 1e-9, H)).toEqual([0, -H]);
  });

  it("gives exactly k pages when the image is exactly k pages high", () => {
    for (let k = 1; k <= 60; k++) {
      const offsets = pageOffsets(k * H, H);
      expect(offsets).toHaveLength(k);
      expect(offsets[k - 1]).toBeCloseTo(-(k - 1) * H, 9);
    }
  });

  it("shows the last third of a 1.5-page image at the top of page 2", () => {
    const D = 1.5 * H;
    const [, second] = pageOffsets(D, H);
    // The image's top sits one page height above page 2, so its last third starts at the page top.
    expect(second + D).toBeCloseTo(H / 2, 9);
  });
});

describe("drawnHeight", () => {
  it("scales the image to the page width", () => {
    expect(drawnHeight(1588, 2246, W)).toBeCloseTo((2246 * W) / 1588, 12);
    // The minimum page (210 × 297 mm = 793.7 × 1122.5 CSS px) at scale 2: a raster whose height is
    // rounded up to whole CSS pixels spills a sliver onto a second page; rounded down it fits one.
    expect(pageOffsets(drawnHeight(1588, 2246, W), H)).toHaveLength(2);
    expect(pageOffsets(drawnHeight(1588, 2244, W), H)).toHaveLength(1);
  });
});
