// The page drawn by the web view itself: a copy of the page element, with the document's style
// rules and its images inlined, wrapped in an SVG image (an SVG foreignObject) that the engine lays
// out and paints into the canvas like any page, sharp at any scale.

const SVG_NS = "http://www.w3.org/2000/svg";

// Properties the page inherits from the elements around it (the body's colour and line height,
// the document's font), which its copy, alone in the image, must be given itself.
const INHERITED = [
  "color",
  "direction",
  "font-family",
  "font-feature-settings",
  "font-size",
  "font-style",
  "font-variation-settings",
  "font-weight",
  "letter-spacing",
  "line-height",
  "tab-size",
  "text-rendering",
  "word-spacing",
];

// The page as printed: no shadows (the preview's own shadow lies outside the page anyway).
const EXPORT_RULES = "* { box-shadow: none !important; }";

/** The text of every style rule the document can read, in document order. */
export function documentStyles(doc: Document): string {
  const rules: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    let sheetRules: CSSRuleList;
    try {
      sheetRules = sheet.cssRules;
    } catch {
      continue; // a sheet from another origin keeps its rules to itself
    }
    for (const rule of Array.from(sheetRules)) rules.push(rule.cssText);
  }
  return rules.join("\n");
}

/** Reads a fetched file as a data: URL. */
function dataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("image unreadable"));
    reader.readAsDataURL(blob);
  });
}

/** An image's address as a data: URL: an SVG image loads nothing from outside itself. */
export async function inlineImage(src: string): Promise<string> {
  if (src.startsWith("data:")) return src;
  const response = await fetch(src);
  if (!response.ok) throw new Error(`image ${src}: HTTP ${response.status}`);
  return dataUrl(await response.blob());
}

/**
 * The SVG document showing `page` at `width` × `height` CSS pixels: a copy of the page, with its
 * images' addresses replaced by what `inline` gives, the document's style rules, and the inherited
 * text properties the page has where it stands. Attributes on the document's root (the screen's
 * contrast) do not reach the copy, so it keeps the page's own colours.
 */
export async function pageSvg(
  page: HTMLElement,
  width: number,
  height: number,
  inline: (src: string) => Promise<string> = inlineImage,
): Promise<string> {
  const doc = page.ownerDocument;
  const copy = page.cloneNode(true) as HTMLElement;
  const originals = page.querySelectorAll("img");
  const copies = copy.querySelectorAll("img");
  await Promise.all(
    Array.from(copies, async (image, index) => {
      const src = originals[index].currentSrc || originals[index].src;
      if (src) image.setAttribute("src", await inline(src));
      image.removeAttribute("srcset");
      image.removeAttribute("loading");
    }),
  );

  const wrapper = doc.createElement("div");
  const around = page.parentElement && doc.defaultView?.getComputedStyle(page.parentElement);
  if (around) {
    for (const property of INHERITED) {
      wrapper.style.setProperty(property, around.getPropertyValue(property));
    }
  }
  wrapper.style.width = `${width}px`;
  const style = doc.createElement("style");
  style.textContent = `${documentStyles(doc)}\n${EXPORT_RULES}`;
  wrapper.append(style, copy);

  const svg = doc.createElementNS(SVG_NS, "svg");
  svg.setAttribute("width", String(width));
  svg.setAttribute("height", String(height));
  const object = doc.createElementNS(SVG_NS, "foreignObject");
  object.setAttribute("width", "100%");
  object.setAttribute("height", "100%");
  object.append(wrapper);
  svg.append(object);
  return new XMLSerializer().serializeToString(svg);
}

/** Loads SVG markup as an image, ready to draw. */
export async function svgImage(markup: string, doc: Document): Promise<HTMLImageElement> {
  const image = doc.createElement("img");
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`;
  await image.decode();
  return image;
}
