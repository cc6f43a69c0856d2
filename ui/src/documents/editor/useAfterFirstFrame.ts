import { useEffect, useState } from "react";
import { afterNextFrame } from "./afterNextFrame";

/**
 * False until the page has drawn a frame with the component in it, then true; true from the start
 * when `wait` is false. While `hold` is true the wait goes on, until a frame drawn after it turned
 * false. For work that would hold the first frames back and can come just after them.
 */
export function useAfterFirstFrame(wait: boolean, hold = false): boolean {
  const [drawn, setDrawn] = useState(!wait);
  useEffect(() => {
    if (drawn || hold) return;
    return afterNextFrame(() => setDrawn(true));
  }, [drawn, hold]);
  return drawn;
}
