import { pageSvg, svgImage } from "./pageImage";
import type { RenderedPage } from "./rasterEncoding";
import { collectTextRuns } from "./textLayer";

/**
 * The page element rendered by renderCanvas, with its pixels read from the canvas on demand, and
 * its texts as laid out on screen.
 */
export async function renderPage(element: HTMLElement): Promise<RenderedPage> {
  const texts = collectTextRuns(element);
  const canvas = await renderCanvas(element);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("canvas 2d context unavailable");
  return {
    width: canvas.width,
    height: canvas.height,
    readRows: (top, count) => context.getImageData(0, top, canvas.width, count).data,
    texts,
  };
}

// Device pixels per CSS pixel of the rendered page: 1588 px across the A4 page's 210 mm.
const SCALE = 2;

/**
 * Renders the page element at twice its CSS pixel size on opaque white: drawn by the web view
 * itself, or, where the web view cannot draw it into a readable canvas, by html2canvas.
 */
export async function renderCanvas(element: HTMLElement): Promise<HTMLCanvasElement> {
  const box = element.getBoundingClientRect();
  const width = Math.ceil(box.width);
  // Rounding the height down rather than up drops at most a pixel of the page's bottom margin, and
  // keeps a page of exactly the A4 minimum height on one PDF page instead of spilling a sliver of
  // white onto a second one.
  const height = Math.max(1, Math.floor(box.height));
  try {
    return await drawnByEngine(element, width, height);
  } catch {
    return drawnByRenderer(element, width, height);
  }
}

/**
 * A white canvas for the page. Its pixels are read back, so it asks for memory the page's thread
 * reads directly rather than a graphics card's, from which every read is a slow copy.
 */
function pageCanvas(doc: Document, width: number, height: number) {
  const canvas = doc.createElement("canvas");
  canvas.width = Math.floor(width * SCALE);
  canvas.height = Math.floor(height * SCALE);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("canvas 2d context unavailable");
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  return { canvas, context };
}

async function drawnByEngine(element: HTMLElement, width: number, height: number) {
  const doc = element.ownerDocument;
  const image = await svgImage(await pageSvg(element, width, height), doc);
  const { canvas, context } = pageCanvas(doc, width, height);
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  // Throws when the engine holds the drawing for foreign content, whose pixels stay unreadable.
  context.getImageData(0, 0, 1, 1);
  return canvas;
}

/**
 * html2canvas draws a copy of the page, in the standard contrast, whose colours are first
 * flattened to plain computed values; the page on screen is left as it is.
 */
async function drawnByRenderer(element: HTMLElement, width: number, height: number) {
  const { default: html2canvas } = await import("html2canvas-pro");
  const { canvas } = pageCanvas(element.ownerDocument, width, height);
  return html2canvas(element, {
    canvas,
    scale: SCALE,
    width,
    height,
    backgroundColor: "#ffffff",
    useCORS: true,
    allowTaint: true,
    logging: false,
    ignoreElements: besidePage(element),
    // The page keeps its own colours whatever the screen's contrast.
    onclone: (copy, root) => {
      delete copy.documentElement.dataset.contrast;
      flattenColours(root);
    },
  });
}

/**
 * The renderer copies the whole document before it draws the page, and lays the copy out again.
 * Leaving out of that copy what lies beside the page in the body (the screens under the preview)
 * keeps the page, its ancestors and the document's styles, and saves most of that work.
 */
export function besidePage(page: HTMLElement): (node: Element) => boolean {
  return (node) => node.closest("body") !== null && !node.contains(page) && !page.contains(node);
}

/**
 * Writes each element's computed colours onto the element itself and drops box shadows, so the
 * renderer only ever meets plain colour values. Every colour is read before any is written: a write
 * between two reads would make the engine work out the copy's styles again for each element.
 */
export function flattenColours(root: HTMLElement): void {
  const view = root.ownerDocument.defaultView;
  if (!view) return;
  root.style.color = "#111827";
  root.style.backgroundColor = "#ffffff";
  const elements = [...root.querySelectorAll<HTMLElement | SVGElement>("*")];
  const colours = elements.map((element) => {
    const computed = view.getComputedStyle(element);
    return { color: computed.color, background: computed.backgroundColor };
  });
  elements.forEach((element, index) => {
    const { color, background } = colours[index];
    if (background !== "rgba(0, 0, 0, 0)") element.style.backgroundColor = background;
    element.style.color = color;
    element.style.boxShadow = "none";
  });
}
