import { useCallback, useEffect, useLayoutEffect, useRef } from "react";

/** The custom property holding a column's widest content width. */
const WIDEST = "--column-widest";

/** The classes a head cell of a steady column carries: an empty block of its column's widest width. */
export const STEADY_HEAD = "after:block after:h-0 after:w-(--column-widest) after:content-['']";

/**
 * Columns that never narrow while only part of the rows is drawn. The table sizes its columns by
 * the rows it holds: without this, columns would shift as the rows drawn change while scrolling.
 * Each head cell holds an empty block as wide as the widest its column has had (`STEADY_HEAD`): the
 * column cannot be narrower, and its content can still widen it. A new window width starts afresh;
 * a table holding every row sizes itself.
 */
export function useSteadyColumns(partlyDrawn: boolean) {
  const head = useRef<HTMLTableRowElement>(null);
  const widest = useRef<number[]>([]);

  const startAfresh = useCallback(() => {
    widest.current = [];
    for (const cell of head.current?.cells ?? []) cell.style.removeProperty(WIDEST);
  }, []);

  useLayoutEffect(() => {
    if (!partlyDrawn) {
      if (widest.current.length > 0) startAfresh();
      return;
    }
    const cells = head.current ? [...head.current.cells] : [];
    cells.forEach((cell, column) => {
      const style = getComputedStyle(cell);
      const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
      const width = cell.getBoundingClientRect().width - padding;
      if (!(width > (widest.current[column] ?? 0))) return;
      widest.current[column] = width;
      cell.style.setProperty(WIDEST, `${width}px`);
    });
  });

  useEffect(() => {
    window.addEventListener("resize", startAfresh);
    return () => window.removeEventListener("resize", startAfresh);
  }, [startAfresh]);

  return head;
}
