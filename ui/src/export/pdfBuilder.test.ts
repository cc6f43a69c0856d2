import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { buildPdf } from "./pdfBuilder";

const PT_PER_MM = 72 / 25.4;
const A4_W = 595.28 / PT_PER_MM;
const A4_H = 841.89 / PT_PER_MM;

function rasterOf(width: number, height: number) {
  const rows = Buffer.alloc(height * width * 3, 255);
  return { width, height, flate: new Uint8Array(deflateSync(rows)) };
}

function text(bytes: Uint8Array): string {
  return Buffer.from(bytes).toString("latin1");
}

describe("buildPdf", () => {
  it("writes one page for an image at most one page high", async () => {
    const pdf = text(await buildPdf(rasterOf(100, 141)));
    expect(pdf.startsWith("%PDF-")).toBe(true);
    expect(pdf.match(/\/Type \/Page\b/g)).toHaveLength(1);
    const [, width, height] = pdf.match(/\/MediaBox \[0 0 (\S+) (\S+)\]/)!;
    expect(Number(width)).toBeCloseTo(595.28, 6);
    expect(Number(height)).toBeCloseTo(841.89, 6);
  });

  it("stores the image once, as given, and draws it shifted up one page height per page", async () => {
    // 100 × 300 px drawn 210.0016 mm wide is 630 mm high: three pages.
    const raster = rasterOf(100, 300);
    const pdf = text(await buildPdf(raster));

    expect(pdf.match(/\/Type \/Page\b/g)).toHaveLength(3);
    expect(pdf.match(/\/Subtype \/Image/g)).toHaveLength(1);
    expect(pdf).toMatch(/\/Width 100\b/);
    expect(pdf).toMatch(/\/Height 300\b/);
    expect(pdf).toContain("/Filter /FlateDecode");
    expect(pdf).toContain("/ColorSpace /DeviceRGB");
    expect(pdf).toContain("/BitsPerComponent 8");
    // The stream holds plain RGB rows: no predictor to undo.
    expect(pdf).not.toContain("/DecodeParms");
    expect(pdf).toContain(text(raster.flate));

    // Each page draws "w 0 0 h x y cm": the image's bottom edge, in points from the page bottom.
    const draws = [...pdf.matchAll(/([\d.]+) 0 0 ([\d.]+) ([-\d.]+) ([-\d.]+) cm\s*\/I\d+ Do/g)];
    expect(draws).toHaveLength(3);
    const imageHeightPt = ((300 * A4_W) / 100) * PT_PER_MM;
    draws.forEach((draw, page) => {
      expect(Number(draw[1])).toBeCloseTo(595.28, 2);
      expect(Number(draw[2])).toBeCloseTo(imageHeightPt, 2);
      expect(Number(draw[3])).toBe(0);
      expect(Number(draw[4])).toBeCloseTo(841.89 - imageHeightPt + page * A4_H * PT_PER_MM, 2);
    });
  });

  it("lays the texts invisibly over the picture, each on the page that shows it", async () => {
    // 100 × 300 px: three pages of 297 mm; a run's y is a fraction of the page's width (210 mm).
    const run = (text: string, yMm: number) => ({
      text,
      x: 0.1,
      y: yMm / A4_W,
      width: 0.3,
      height: 5 / A4_W,
      fontSize: 4 / A4_W,
    });
    const pdf = text(
      await buildPdf(rasterOf(100, 300), [run("F-12", 10), run("TOTAL 1.234,50 €", 400)]),
    );
    const pages = pdf.split(/\/Type \/Page\b/).length - 1;
    expect(pages).toBe(3);
    // Content streams in page order: the number on the first page, the total on the second.
    const streams = [...pdf.matchAll(/stream\r?\n([\s\S]*?)endstream/g)]
      .map((match) => match[1])
      .filter((stream) => stream.includes(" Do"));
    expect(streams).toHaveLength(3);
    expect(streams[0]).toContain("(F-12) Tj");
    expect(streams[0]).toMatch(/\b3 Tr\b/);
    expect(streams[1]).toContain("(TOTAL 1.234,50 \x80) Tj");
    expect(streams[2]).not.toContain("Tj");
  });
});
