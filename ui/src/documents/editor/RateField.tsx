/** A percentage field of the totals card; an empty or unreadable entry counts as 0. */
export function RateField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number;
  onChange: (value: number) => void;
}) {
  return (
    <input
      type="number"
      step={0.01}
      min={0}
      aria-label={label}
      value={value}
      onChange={(event) => {
        const rate = event.target.valueAsNumber;
        onChange(Number.isFinite(rate) ? rate : 0);
      }}
      className="w-20 rounded-lg border border-gray-200 px-2 py-1 text-right text-sm outline-none focus:border-blue-500 focus:ring-2 focus:ring-blue-500/20 disabled:bg-gray-50 disabled:text-gray-500"
    />
  );
}
