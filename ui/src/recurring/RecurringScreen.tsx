import { CircleStop, Pause, Play } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { Card } from "../components/Card";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { Spinner } from "../components/Spinner";
import { useConfirm } from "../components/useConfirm";
import { useMounted } from "../components/useMounted";
import { formatShortDate } from "../domain/dates";
import { formatSummaryAmount } from "../domain/money";
import { formattingLocale } from "../i18n";
import { nextOccurrence } from "./schedule";
import { endSeries, listSeries, setPaused, type Series } from "./series";
import { generateNow, generationFailure } from "./useRecurringGeneration";

const HEAD = "px-3 py-2.5 text-left text-xs font-medium tracking-wide text-gray-500 uppercase";
const CELL = "px-3 py-3 text-sm text-gray-700";
const ROW_BUTTON =
  "flex h-9 w-9 items-center justify-center rounded-lg text-gray-400 transition hover:bg-gray-100 hover:text-gray-800";

/**
 * "Facturas recurrentes": each series with its invoice, client, frequency, next day, the drafts it
 * made and its state, with pause or resume, and end.
 */
export function RecurringScreen() {
  const { t, i18n } = useTranslation();
  const locale = formattingLocale(i18n.language);
  const mounted = useMounted();
  const { confirm, dialog } = useConfirm();
  const [series, setSeries] = useState<Series[] | null>(null);
  const [error, setError] = useState<string | null>(null);

  const read = useCallback(async () => {
    try {
      await generateNow();
      const listed = await listSeries();
      if (!mounted()) return;
      setSeries(listed);
      setError(generationFailure());
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    }
  }, [mounted]);

  useEffect(() => {
    void read();
  }, [read]);

  async function change(action: () => Promise<void>) {
    setError(null);
    try {
      await action();
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    }
    await read();
  }

  function state(row: Series) {
    if (row.ended || nextOccurrence(row, row.made) === null) return t("recurring.ended");
    return row.paused ? t("recurring.paused") : t("recurring.running");
  }

  let body;
  if (series === null) {
    body = (
      <div className="flex items-center gap-2 px-5 py-12 text-sm text-gray-500">
        <Spinner />
        {t("common.loading")}
      </div>
    );
  } else if (series.length === 0) {
    body = <p className="px-5 py-14 text-center text-sm text-gray-500">{t("recurring.empty")}</p>;
  } else {
    body = (
      <table className="w-full">
        <thead className="border-b border-gray-100 bg-gray-50/60">
          <tr>
            <th className={`${HEAD} pl-5`}>{t("recurring.col_invoice")}</th>
            <th className={HEAD}>{t("recurring.col_client")}</th>
            <th className={HEAD}>{t("recurring.col_frequency")}</th>
            <th className={HEAD}>{t("recurring.col_next")}</th>
            <th className={`${HEAD} text-right`}>{t("recurring.col_made")}</th>
            <th className={HEAD}>{t("recurring.col_state")}</th>
            <th className={`${HEAD} pr-5 text-right`}>{t("recurring.col_actions")}</th>
          </tr>
        </thead>
        <tbody className="divide-y divide-gray-100">
          {series.map((row) => {
            const over = row.ended === 1 || nextOccurrence(row, row.made) === null;
            const next = over ? null : nextOccurrence(row, row.made);
            return (
              <tr key={row.id} data-series-id={row.id}>
                <td className={`${CELL} pl-5 font-medium text-gray-900`}>
                  {row.template_number}
                  <span className="block text-xs font-normal text-gray-500 tabular-nums">
                    {formatSummaryAmount(row.total, row.currency_symbol, locale)}
                  </span>
                </td>
                <td className={CELL}>{row.client_name ?? "—"}</td>
                <td className={CELL}>{t(`recurring.frequencies.${row.frequency}`)}</td>
                <td className={`${CELL} tabular-nums`}>
                  {next === null ? "—" : formatShortDate(next, locale)}
                </td>
                <td className={`${CELL} text-right tabular-nums`}>
                  {row.max_count === null ? row.made : `${row.made} / ${row.max_count}`}
                </td>
                <td className={CELL}>{state(row)}</td>
                <td className={`${CELL} pr-5`}>
                  {!over && (
                    <div className="flex justify-end">
                      <button
                        type="button"
                        className={ROW_BUTTON}
                        title={row.paused ? t("recurring.resume") : t("recurring.pause")}
                        aria-label={`${row.paused ? t("recurring.resume") : t("recurring.pause")} ${row.template_number}`}
                        onClick={() => void change(() => setPaused(row.id, !row.paused))}
                      >
                        {row.paused ? (
                          <Play aria-hidden="true" className="h-4 w-4" />
                        ) : (
                          <Pause aria-hidden="true" className="h-4 w-4" />
                        )}
                      </button>
                      <button
                        type="button"
                        className={`${ROW_BUTTON} hover:bg-red-50 hover:text-red-600`}
                        title={t("recurring.end")}
                        aria-label={`${t("recurring.end")} ${row.template_number}`}
                        onClick={() =>
                          void (async () => {
                            if (await confirm(t("recurring.confirm_end"), t("recurring.end")))
                              await change(() => endSeries(row.id));
                          })()
                        }
                      >
                        <CircleStop aria-hidden="true" className="h-4 w-4" />
                      </button>
                    </div>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    );
  }

  return (
    <div className="space-y-6">
      <PageHeader title={t("recurring.title")} subtitle={t("recurring.subtitle")} />
      {error !== null && <ErrorBox message={error} />}
      <Card className="overflow-x-auto">{body}</Card>
      {dialog}
    </div>
  );
}
