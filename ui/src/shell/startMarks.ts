/** Steps of the page's start, marked in its performance timeline for the start-up timeline benchmark. */
export type StartStep = "script-run" | "started";

/** Marks a start step as "tallio:<step>", at the moment it is reached. */
export function markStartStep(step: StartStep): void {
  performance.mark(`tallio:${step}`);
}
