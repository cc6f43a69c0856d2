/**
 * When a backup was made, with the date and the time of day to the second in the locale's form:
 * backups made within one minute are told apart.
 */
export function formatBackupDate(createdAt: string, locale: string): string {
  const instant = new Date(createdAt);
  if (Number.isNaN(instant.getTime())) return createdAt;
  return new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "medium" }).format(
    instant,
  );
}

/** A file size in kB below one megabyte, in MB above, one decimal at most. */
export function formatBackupSize(bytes: number, locale: string): string {
  const megabyte = 1000 * 1000;
  const [value, unit] =
    bytes >= megabyte ? [bytes / megabyte, "megabyte"] : [bytes / 1000, "kilobyte"];
  return new Intl.NumberFormat(locale, {
    style: "unit",
    unit,
    maximumFractionDigits: 1,
  }).format(value);
}

/** The name a backup saved through the save dialog is offered under: the program's own form. */
export function suggestedBackupName(now: Date): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return (
    `tallio-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}-` +
    `${pad(now.getHours())}${pad(now.getMinutes())}${pad(now.getSeconds())}.tallio-backup`
  );
}
