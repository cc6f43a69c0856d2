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

/**
 * Renders the page element at twice its CSS pixel size on opaque white. The renderer draws a copy
 * of the page, in the standard contrast, whose colours are first flattened to plain computed
 * values; the page on screen is left as it is.
 */
export async function renderCanvas(element: HTMLElement): Promise<HTMLCanvasElement> {
  const { default: html2canvas } = await import("html2canvas-pro");
  // The renderer rounds the element's size up to whole CSS pixels. Rounding the height down instead
  // drops at most a pixel of the page's bottom margin, and keeps a page of exactly the A4 minimum
  // height on one PDF page instead of spilling a sliver of white onto a second one.
  const height = Math.max(1, Math.floor(element.getBoundingClientRect().height));
  return html2canvas(element, {
    scale: 2,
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
