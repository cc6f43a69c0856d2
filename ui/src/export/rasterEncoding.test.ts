import { inflateSync } from "node:zlib";
import { afterEach, describe, expect, it, vi } from "vitest";
import { encodeRaster, type RenderedPage } from "./rasterEncoding";

const noPause = () => Promise.resolve();

/** A page whose rows are read as copies, or, with `offset`, as views that many bytes into a buffer. */
function page(
  width: number,
  height: number,
  pixel: (x: number, y: number) => number[],
  offset?: number,
): RenderedPage {
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) rgba.set(pixel(x, y), (y * width + x) * 4);
  return {
    width,
    height,
    readRows: (top, count) => {
      const rows = rgba.slice(top * width * 4, (top + count) * width * 4);
      if (offset === undefined) return rows;
      const shifted = new Uint8ClampedArray(offset + rows.length);
      shifted.set(rows, offset);
      return shifted.subarray(offset);
    },
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("encodeRaster", () => {
  it("reads the pixels again and compresses them here when the compression worker fails", async () => {
    // A worker that takes the bands and then fails, as one whose script did not load would.
    class FailingWorker {
      onerror: ((event: { message: string; preventDefault(): void }) => void) | null = null;
      postMessage(message: unknown) {
        if (message === null)
          setTimeout(() => this.onerror?.({ message: "script failed", preventDefault() {} }), 0);
      }
      terminate() {}
    }
    vi.stubGlobal("Worker", FailingWorker);
    const white = page(3, 700, () => [255, 255, 255, 255]);
    const reads: number[] = [];
    const counted = {
      ...white,
      readRows: (top: number, count: number) => {
        reads.push(top);
        return white.readRows(top, count);
      },
    };

    const encoded = await encodeRaster(counted, noPause);
    expect(Array.from(inflateSync(encoded.flate))).toEqual(new Array(3 * 700 * 3).fill(255));
    expect(reads).toEqual([0, 512, 0, 512]);
  });

  // Tall enough to span several bands, with a last band that is not full; 7 pixels wide, so that
  // bands end with pixels left over from whole groups of four.
  it.each([
    ["read as copies", undefined],
    ["read as views at an odd offset", 1],
  ])("keeps every opaque pixel exactly, as RGB rows (%s)", async (_case, offset) => {
    const width = 7;
    const height = 1201;
    const colour = (x: number, y: number) => [
      (x * 37 + y) & 255,
      (y * 11) & 255,
      (x ^ y) & 255,
      255,
    ];
    const encoded = await encodeRaster(page(width, height, colour, offset), noPause);

    expect(encoded).toMatchObject({ width, height });
    const rows = inflateSync(encoded.flate);
    expect(rows.length).toBe(height * width * 3);
    for (let y = 0; y < height; y++) {
      const row = rows.subarray(y * width * 3, (y + 1) * width * 3);
      const expected = [];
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
      255, 255, 255, 127, 127, 127, 200, 100, 50, 255, 254, 254,
    ]);
  });

  it("composites a translucent pixel among opaque ones and leaves its neighbours exact", async () => {
    // Pixels 0–3 opaque, 4–7 with one translucent pixel, 8 left over.
    const colour = (x: number) => (x === 5 ? [0, 0, 0, 128] : [x * 20, 100 + x, 255 - x, 255]);
    const encoded = await encodeRaster(page(9, 1, colour), noPause);
    const expected = [];
    for (let x = 0; x < 9; x++)
      expected.push(...(x === 5 ? [127, 127, 127] : colour(x).slice(0, 3)));
    expect(Array.from(inflateSync(encoded.flate))).toEqual(expected);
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
