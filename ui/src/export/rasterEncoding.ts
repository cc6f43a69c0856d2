/** The rendered page: its size in device pixels and a way to read its RGBA pixels. */
export interface RenderedPage {
  width: number;
  height: number;
  /** Non-premultiplied RGBA, row by row from the top, as canvas getImageData gives it. */
  readPixels(): Uint8ClampedArray;
}

/**
 * The page as a PDF image stream: 8-bit RGB rows, each led by the PNG filter-type byte 0 (none),
 * zlib-compressed. A PDF reader decodes it with FlateDecode and the PNG predictor; it holds the
 * pixels exactly, as a PNG would, without a PNG container that would have to be unpacked again.
 */
export interface EncodedRaster {
  width: number;
  height: number;
  flate: Uint8Array;
}

// Rows converted and handed to the compressor per step; between steps the page gets the thread back.
const BAND_ROWS = 128;

/**
 * Converts and compresses the page's pixels. Pixels that are not fully opaque (there should be
 * none: the page is rendered on opaque white) are composited onto white, which is what the reader
 * would show on the white PDF page anyway.
 */
export async function encodeRaster(
  page: RenderedPage,
  pause: () => Promise<void>,
): Promise<EncodedRaster> {
  const { width, height } = page;
  const rgba = page.readPixels();
  if (rgba.length !== width * height * 4) {
    throw new Error(`raster size mismatch: ${rgba.length} bytes for ${width}×${height} pixels`);
  }

  const compressor = new CompressionStream("deflate");
  const writer = compressor.writable.getWriter();
  const compressed = readAll(compressor.readable);
  try {
    await writeRows(rgba, width, height, writer, pause);
    await writer.close();
  } catch (failure) {
    compressed.catch(() => {}); // the failure below is the one to report
    throw failure;
  }
  return { width, height, flate: await compressed };
}

async function writeRows(
  rgba: Uint8ClampedArray,
  width: number,
  height: number,
  writer: WritableStreamDefaultWriter<BufferSource>,
  pause: () => Promise<void>,
): Promise<void> {
  const rowBytes = 1 + width * 3;
  for (let top = 0; top < height; top += BAND_ROWS) {
    const rows = Math.min(BAND_ROWS, height - top);
    const band = new Uint8Array(rows * rowBytes);
    let out = 0;
    let src = top * width * 4;
    for (let row = 0; row < rows; row++) {
      band[out++] = 0;
      for (let x = 0; x < width; x++, src += 4) {
        const alpha = rgba[src + 3];
        if (alpha === 255) {
          band[out++] = rgba[src];
          band[out++] = rgba[src + 1];
          band[out++] = rgba[src + 2];
        } else {
          const white = 255 * (255 - alpha);
          band[out++] = Math.round((rgba[src] * alpha + white) / 255);
          band[out++] = Math.round((rgba[src + 1] * alpha + white) / 255);
          band[out++] = Math.round((rgba[src + 2] * alpha + white) / 255);
        }
      }
    }
    await writer.write(band);
    await pause();
  }
}

async function readAll(stream: ReadableStream<Uint8Array>): Promise<Uint8Array> {
  const chunks: Uint8Array[] = [];
  let length = 0;
  const reader = stream.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    length += value.length;
  }
  const all = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    all.set(chunk, offset);
    offset += chunk.length;
  }
  return all;
}
