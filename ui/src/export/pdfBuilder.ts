import type { jsPDF as JsPdf } from "jspdf";
import { bytesToBinaryString } from "./binaryText";
import { drawnHeight, pageOffsets } from "./pageSlices";
import type { EncodedRaster } from "./rasterEncoding";
import type { TextRun } from "./textLayer";

// jsPDF hands every image to a "process<FORMAT>" plugin that returns the image's PDF object. This
// format takes the already compressed stream of encodeRaster as it is, so jsPDF neither decodes
// nor recompresses anything; the byte array is looked up to find its pixel size.
const FORMAT = "FLATE_RGB";
const PAGE_IMAGE_ALIAS = "page";
const encodedSizes = new WeakMap<Uint8Array, { width: number; height: number }>();

interface ImageObject {
  data: string;
  width: number;
  height: number;
  colorSpace: string;
  bitsPerComponent: number;
  filter: string;
  index: number;
  alias: string;
}

type ImageProcessor = (data: Uint8Array, index: number, alias: string) => ImageObject;

/** Installs the format's processor, replacing any earlier one: it reads this module's sizes. */
function registerFormat(api: object): void {
  const plugins = api as Record<string, ImageProcessor | undefined>;
  plugins[`process${FORMAT}`] = (data, index, alias) => {
    const size = encodedSizes.get(data);
    if (!size) throw new Error("unknown page image");
    return {
      data: bytesToBinaryString(data),
      width: size.width,
      height: size.height,
      colorSpace: "DeviceRGB",
      bitsPerComponent: 8,
      filter: "FlateDecode",
      index,
      alias,
    };
  };
}

const PT_PER_MM = 72 / 25.4;

/**
 * Writes the page's texts over the picture, invisible (as in a scanned and recognised document): each
 * run at its laid-out place on the PDF page that shows its middle, stretched to its laid-out width,
 * so that readers can find, select, copy and read the text aloud while the page looks as before.
 */
function writeTextLayer(pdf: JsPdf, texts: readonly TextRun[], offsets: number[], width: number) {
  const pageHeight = pdf.internal.pageSize.getHeight();
  for (const run of texts) {
    const middle = (run.y + run.height / 2) * width;
    const page = offsets.findIndex((top) => middle + top >= 0 && middle + top < pageHeight);
    if (page < 0) continue;
    pdf.setPage(page + 1);
    pdf.setFontSize(run.fontSize * width * PT_PER_MM);
    const natural = pdf.getTextWidth(run.text);
    pdf.text(run.text, run.x * width, middle + offsets[page], {
      baseline: "middle",
      renderingMode: "invisible",
      horizontalScale: natural > 0 ? (run.width * width) / natural : 1,
    });
  }
}

/**
 * A portrait A4 PDF (millimetres) showing the page image at the page's full width, cut into as many
 * pages as its height needs: page k shows the image shifted up by k page heights. The image is
 * stored once and drawn on every page; the page's texts lie invisibly over it.
 */
export async function buildPdf(
  raster: EncodedRaster,
  texts: readonly TextRun[] = [],
): Promise<Uint8Array> {
  const { jsPDF } = await import("jspdf");
  registerFormat(jsPDF.API);
  encodedSizes.set(raster.flate, { width: raster.width, height: raster.height });

  const pdf: JsPdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  const pageWidth = pdf.internal.pageSize.getWidth();
  const pageHeight = pdf.internal.pageSize.getHeight();
  const imageHeight = drawnHeight(raster.width, raster.height, pageWidth);
  const offsets = pageOffsets(imageHeight, pageHeight);
  offsets.forEach((top, page) => {
    if (page > 0) pdf.addPage();
    pdf.addImage(raster.flate, FORMAT, 0, top, pageWidth, imageHeight, PAGE_IMAGE_ALIAS);
  });
  writeTextLayer(pdf, texts, offsets, pageWidth);
  return new Uint8Array(pdf.output("arraybuffer"));
}
