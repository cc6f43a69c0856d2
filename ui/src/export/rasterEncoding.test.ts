import { inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { encodeRaster, type RenderedPage } from "./rasterEncoding";

const noPause = () => Promise.resolve();

function page(
  width: number,
  height: number,
  pixel: (x: number, y: number) => number[],
): RenderedPage {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) rgba.set(pixel(x, y), (y * width + x) * 4);
  return {
    width,
    height,
    readRows: (top, count) => rgba.slice(top * width * 4, (top + count) * width * 4),
  };
}

describe("encodeRaster", () => {
  it("keeps every opaque pixel exactly, as RGB rows each led by filter byte 0", async () => {
    // Tall enough to span several bands, with a last band that is not full.
    const width = 7;
    const height = 1201;
    const colour = (x: number, y: number) => [
      (x * 37 + y) & 255,
      (y * 11) & 255,
      (x ^ y) & 255,
      255,
    ];
    const encoded = await encodeRaster(page(width, height, colour), noPause);

    expect(encoded).toMatchObject({ width, height });
    const rows = inflateSync(encoded.flate);
    expect(rows.length).toBe(height * (1 + width * 3));
    for (let y = 0; y < height; y++) {
      const row = rows.subarray(y * (1 + width * 3), (y + 1) * (1 + width * 3));
      const expected = [0];
      for (let x = 0; x < width; x++) expected.push(...colour(x, y).slice(0, 3));
      expect(Array.from(row)).toEqual(expected);
    }
  });

  it("composites translucent pixels onto white", async () => {
    const pixels = [
      [0, 0, 0, 0],
      [0, 0, 0, 128],
      [200, 100, 50, 255],
      [255, 0, 0, 1],
    ];
    const encoded = await encodeRaster(
      page(4, 1, (x) => pixels[x]),
      noPause,
    );
    expect(Array.from(inflateSync(encoded.flate))).toEqual([
      0, 255, 255, 255, 127, 127, 127, 200, 100, 50, 255, 254, 254,
    ]);
  });

  it("gives the thread back between bands", async () => {
    let pauses = 0;
    await encodeRaster(
      page(2, 1000, () => [255, 255, 255, 255]),
      async () => {
        pauses++;
      },
    );
    expect(pauses).toBeGreaterThan(1);
  });

  it("refuses pixels that do not match the stated size", async () => {
    const broken: RenderedPage = {
      width: 10,
      height: 10,
      readRows: () => new Uint8ClampedArray(12),
    };
    await expect(encodeRaster(broken, noPause)).rejects.toThrow("raster size mismatch");
  });
});
