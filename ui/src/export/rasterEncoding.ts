import type { TextRun } from "./textLayer";
import { workerZlibWriter, zlibWriter, type ZlibWriter } from "./zlibStream";

/** The rendered page: its size in device pixels, a way to read its RGBA pixels, and its texts. */
export interface RenderedPage {
  width: number;
  height: number;
  /**
   * Rows `top` to `top + count - 1`, non-premultiplied RGBA, as canvas getImageData gives them.
   * Read a band at a time so that no single read holds the page's thread for long.
   */
  readRows(top: number, count: number): Uint8ClampedArray;
  /** The texts as laid out on the page, for the PDF's invisible text layer. */
  texts?: readonly TextRun[];
}

/**
 * The page as a PDF image stream: its pixels as 8-bit RGB, row after row, zlib-compressed. A PDF
 * reader decodes it with FlateDecode alone; it holds the pixels exactly, as a PNG would, without a
 * PNG container that would have to be unpacked again.
 */
export interface EncodedRaster {
  width: number;
  height: number;
  flate: Uint8Array;
}

// Rows read, converted and handed to the compressor per step; between steps the page gets the
// thread back. A band of a page rendered at 1588 px wide is about 2.4 MB of RGB.
const BAND_ROWS = 512;

/**
 * Converts and compresses the page's pixels. Pixels that are not fully opaque (there should be
 * none: the page is rendered on opaque white) are composited onto white, which is what the reader
 * would show on the white PDF page anyway. A worker compresses while this thread reads and
 * converts; if the worker fails, the pixels are read again and compressed here.
 */
export async function encodeRaster(
  page: RenderedPage,
  pause: () => Promise<void>,
): Promise<EncodedRaster> {
  let onWorker: ZlibWriter | null = null;
  try {
    onWorker = workerZlibWriter();
  } catch {
    // no worker to be had: compress here
  }
  if (onWorker) {
    try {
      return await encodeInto(page, pause, onWorker);
    } catch {
      // the same failure, if it is the pixels', comes again below
    }
  }
  return encodeInto(page, pause, zlibWriter());
}

async function encodeInto(
  page: RenderedPage,
  pause: () => Promise<void>,
  zlib: ZlibWriter,
): Promise<EncodedRaster> {
  const { width, height } = page;
  try {
    for (let top = 0; top < height; top += BAND_ROWS) {
      const rows = Math.min(BAND_ROWS, height - top);
      await zlib.write(rgbRows(page.readRows(top, rows), width, rows));
      await pause();
    }
  } catch (failure) {
    zlib.abort(failure);
    throw failure;
  }
  return { width, height, flate: await zlib.end() };
}

/** RGBA rows as RGB rows. */
function rgbRows(rgba: Uint8ClampedArray, width: number, rows: number): Uint8Array<ArrayBuffer> {
  if (rgba.length !== width * rows * 4) {
    throw new Error(`raster size mismatch: ${rgba.length} bytes for ${width}×${rows} pixels`);
  }
  const count = width * rows;
  const out = new Uint8Array(count * 3);
  let done = 0;
  if (LITTLE_ENDIAN && rgba.byteOffset % 4 === 0) {
    done = packOpaqueQuads(new Uint32Array(rgba.buffer, rgba.byteOffset, count), out);
  }
  for (let pixel = done; pixel < count; pixel++) rgbPixel(rgba, pixel, out);
  return out;
}

const LITTLE_ENDIAN = new Uint8Array(Uint32Array.of(1).buffer)[0] === 1;

/**
 * Converts the pixels four at a time, as 4-byte words: four opaque RGBA pixels (16 bytes) are
 * exactly three words of RGB. Quads with a pixel that is not opaque go through rgbPixel. Leaves
 * the last `count % 4` pixels to the caller and returns how many pixels it converted.
 */
function packOpaqueQuads(pixels: Uint32Array, out: Uint8Array<ArrayBuffer>): number {
  const quads = pixels.length >> 2;
  const words = new Uint32Array(out.buffer, 0, quads * 3);
  const bytes = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length * 4);
  for (let quad = 0, src = 0, dst = 0; quad < quads; quad++, src += 4, dst += 3) {
    // Little-endian words: A B G R from the high byte down.
    const p0 = pixels[src];
    const p1 = pixels[src + 1];
    const p2 = pixels[src + 2];
    const p3 = pixels[src + 3];
    if ((p0 & p1 & p2 & p3) >>> 24 === 255) {
      words[dst] = (p0 & 0xffffff) | (p1 << 24);
      words[dst + 1] = ((p1 >>> 8) & 0xffff) | (p2 << 16);
      words[dst + 2] = ((p2 >>> 16) & 0xff) | (p3 << 8);
    } else {
      for (let pixel = src; pixel < src + 4; pixel++) rgbPixel(bytes, pixel, out);
    }
  }
  return quads * 4;
}

/** One pixel, composited onto white unless it is opaque. */
function rgbPixel(rgba: Uint8ClampedArray, pixel: number, out: Uint8Array): void {
  const src = pixel * 4;
  const at = pixel * 3;
  const alpha = rgba[src + 3];
  const white = 255 * (255 - alpha);
  for (let channel = 0; channel < 3; channel++) {
    out[at + channel] =
      alpha === 255 ? rgba[src + channel] : Math.round((rgba[src + channel] * alpha + white) / 255);
  }
}
