/** The performance-timeline mark of the first drawn overview; the start-up benchmarks read it. */
export const FIRST_SCREEN_DRAWN = "tallio:first-screen-drawn";
/** The mark of the moment the overview's figures arrived, before they are drawn. */
export const OVERVIEW_READ = "tallio:overview-read";

let marked = false;

/** Marks, once per page life, the first frame drawn after the overview's figures arrived. */
export function markFirstScreenDrawn(): void {
  if (marked) return;
  marked = true;
  performance.mark(OVERVIEW_READ);
  requestAnimationFrame(() => setTimeout(() => performance.mark(FIRST_SCREEN_DRAWN)));
}
