import { useCallback, useEffect, useState } from "react";
import { afterNextFrame } from "./afterNextFrame";

/** Rows drawn with the first frame: more than a tall window shows below the editor's first cards. */
export const FIRST_ROWS = 12;
/**
 * Rows added after each frame drawn, until every row is in the page. Each step waits for a frame,
 * so fewer, larger steps bring the whole list sooner: a 300-line document arrives in two.
 */
export const ROWS_PER_STEP = 300;

/**
 * How many of a list's `total` rows to draw. A long list arrives in steps: the first `first` with
 * the first frame, so its top shows at once, then `perStep` more after each frame drawn, the page
 * answering the keyboard between steps. Rows only ever arrive at the end, in order. `showAll`
 * draws every row from the next render on (before the focus goes to the last one).
 */
export function useRowsInSteps(
  total: number,
  first = FIRST_ROWS,
  perStep = ROWS_PER_STEP,
): { count: number; showAll: () => void } {
  // null once every row is drawn: rows added later are drawn at once.
  const [limit, setLimit] = useState<number | null>(() => (total > first ? first : null));
  useEffect(() => {
    if (limit === null) return;
    return afterNextFrame(() =>
      setLimit((now) => (now === null || now + perStep >= total ? null : now + perStep)),
    );
  }, [limit, total, perStep]);
  const showAll = useCallback(() => setLimit(null), []);
  return { count: limit === null ? total : Math.min(limit, total), showAll };
}
