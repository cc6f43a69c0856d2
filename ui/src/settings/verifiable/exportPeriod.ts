/** The period the export offers first: from the first day of the current year to today. */
export function defaultExportPeriod(today: string): { from: string; to: string } {
  return { from: `${today.slice(0, 4)}-01-01`, to: today };
}

/** The name the save dialog offers for the records of a period. */
export function suggestedRecordsName(from: string, to: string): string {
  return `registros-${from}_${to}.xml`;
}

/** A period is usable when both days are given and the first is not after the second. */
export function isPeriod(from: string, to: string): boolean {
  return from !== "" && to !== "" && from <= to;
}
