import type { RenderedPage } from "./rasterEncoding";

/** The page element rendered by renderCanvas, with its pixels read from the canvas on demand. */
export async function renderPage(element: HTMLElement): Promise<RenderedPage> {
  const canvas = await renderCanvas(element);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("canvas 2d context unavailable");
  return {
    width: canvas.width,
    height: canvas.height,
    readRows: (top, count) => context.getImageData(0, top, canvas.width, count).data,
  };
}

/**
 * Renders the page element at twice its CSS pixel size on opaque white. The renderer draws a copy
 * of the page, whose colours are first flattened to plain computed values; the page on screen is
 * left as it is.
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
    onclone: (_copy, root) => flattenColours(root),
  });
}

/**
 * Writes each element's computed colours onto the element itself and drops box shadows, so the
 * renderer only ever meets plain colour values.
 */
export function flattenColours(root: HTMLElement): void {
  const view = root.ownerDocument.defaultView;
  if (!view) return;
  root.style.color = "#111827";
  root.style.backgroundColor = "#ffffff";
  for (const element of root.querySelectorAll<HTMLElement | SVGElement>("*")) {
    const computed = view.getComputedStyle(element);
    if (computed.backgroundColor !== "rgba(0, 0, 0, 0)") {
      element.style.backgroundColor = computed.backgroundColor;
    }
    element.style.color = computed.color;
    element.style.boxShadow = "none";
  }
}
