/**
 * Vertical offsets (in the PDF's units) at which the one tall page image is drawn on each PDF page,
 * so that page k shows the image shifted up by k page heights: the first page draws it at 0, and
 * further pages are added while part of the image still lies below the pages so far. An image
 * exactly k pages high gives k pages.
 *
 * Each offset is computed from k directly rather than by subtracting a page height per page, so
 * that rounding cannot add up into an extra, empty page on long documents.
 */
export function pageOffsets(drawnHeight: number, pageHeight: number): number[] {
  const offsets = [0];
  for (let k = 1; drawnHeight - k * pageHeight > 0; k++) offsets.push(-k * pageHeight);
  return offsets;
}

/** Height of an image of the given pixel size when drawn at `drawnWidth`. */
export function drawnHeight(widthPx: number, heightPx: number, drawnWidth: number): number {
  return (heightPx * drawnWidth) / widthPx;
}
