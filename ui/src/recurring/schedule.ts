/** How often a series repeats its invoice. */
export const FREQUENCIES = ["month", "quarter", "year"] as const;
export type Frequency = (typeof FREQUENCIES)[number];

const MONTHS: Record<Frequency, number> = { month: 1, quarter: 3, year: 12 };

/** When a series starts and ends: its first day, and optionally a last day or a number of invoices. */
export interface Schedule {
  frequency: Frequency;
  starts_on: string;
  ends_on: string | null;
  max_count: number | null;
}

const pad = (value: number) => String(value).padStart(2, "0");

/**
 * The day of the occurrence `index` (from 0): that many periods after the first day, on the first
 * day's day of the month, or on the month's last day when the month is shorter. The series keeps its
 * day: from 31 January, 28 or 29 February, then 31 March.
 */
export function occurrenceDate(startsOn: string, frequency: Frequency, index: number): string {
  const [year, month, day] = startsOn.split("-").map(Number);
  const months = month - 1 + index * MONTHS[frequency];
  const shownYear = year + Math.floor(months / 12);
  const shownMonth = months % 12;
  const monthLength = new Date(Date.UTC(shownYear, shownMonth + 1, 0)).getUTCDate();
  return `${shownYear}-${pad(shownMonth + 1)}-${pad(Math.min(day, monthLength))}`;
}

/** Whether the occurrence `index`, on `day`, is still within the series' end. */
function withinEnd(schedule: Schedule, index: number, day: string): boolean {
  if (schedule.max_count !== null && index >= schedule.max_count) return false;
  return schedule.ends_on === null || day <= schedule.ends_on;
}

/** The day of the series' next occurrence after the `made` ones; null when the series is over. */
export function nextOccurrence(schedule: Schedule, made: number): string | null {
  const day = occurrenceDate(schedule.starts_on, schedule.frequency, made);
  return withinEnd(schedule, made, day) ? day : null;
}

/** The occurrences due by `today` after the `made` ones, in order. */
export function dueOccurrences(
  schedule: Schedule,
  made: number,
  today: string,
): { index: number; day: string }[] {
  const due: { index: number; day: string }[] = [];
  for (let index = made; ; index += 1) {
    const day = nextOccurrence(schedule, index);
    if (day === null || day > today) return due;
    due.push({ index, day });
  }
}
