import {
  ChevronFirst,
  ChevronLast,
  ChevronLeft,
  ChevronRight,
  type LucideIcon,
} from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { recordTime } from "../print";
import { reasonKey } from "./ChainAlert";
import { checkChain, useChainHealth } from "./chainHealth";
import { countRecords, readRecords, type ChainRow } from "./chainRows";
import { SendingIssues } from "./SendingIssues";

/** Records per page. */
export const RECORDS_PAGE = 25;

interface Page {
  offset: number;
  total: number;
  rows: ChainRow[];
}

function Check({ holds, text }: { holds: boolean; text: string }) {
  return <span className={holds ? "text-emerald-800" : "font-semibold text-red-700"}>{text}</span>;
}

function PageButton({
  label,
  Icon,
  disabled,
  onClick,
}: {
  label: string;
  Icon: LucideIcon;
  disabled: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled}
      onClick={onClick}
      className="rounded-lg border border-gray-200 bg-white p-2 text-gray-700 hover:bg-gray-50 disabled:opacity-40"
    >
      <Icon aria-hidden="true" className="h-4 w-4" />
    </button>
  );
}

/** A record's time as two unbroken lines: its day, then its hour with the offset. */
function RecordTime({ time }: { time: string }) {
  const space = time.indexOf(" ");
  if (space < 0) return <span className="whitespace-nowrap">{time}</span>;
  return (
    <>
      <span className="block whitespace-nowrap">{time.slice(0, space + 1)}</span>
      <span className="block whitespace-nowrap text-gray-500">{time.slice(space + 1)}</span>
    </>
  );
}

/**
 * "Registros de facturación": every record in the order it was made, with its place in its issuer's
 * chain, whether it links to the record before it, whether its time follows that record's, and
 * whether the verifier found its fingerprint altered; a page at a time, read by the database.
 */
export function RecordsScreen() {
  const { t } = useTranslation();
  const health = useChainHealth();
  const [page, setPage] = useState<Page | null>(null);
  const [error, setError] = useState<string | null>(null);

  const show = useCallback(async (wanted: number | "last") => {
    try {
      const total = await countRecords();
      const lastOffset = Math.max(0, Math.floor((total - 1) / RECORDS_PAGE) * RECORDS_PAGE);
      const offset = wanted === "last" ? lastOffset : Math.min(Math.max(0, wanted), lastOffset);
      setPage({ offset, total, rows: await readRecords(offset, RECORDS_PAGE) });
      setError(null);
    } catch (failure) {
      setError(failureMessage(failure));
    }
  }, []);

  useEffect(() => {
    void show(0);
    void checkChain();
  }, [show]);

  const offset = page?.offset ?? 0;
  const total = page?.total ?? 0;
  const atStart = offset === 0;
  const atEnd = offset + RECORDS_PAGE >= total;
  return (
    <div className="flex flex-col gap-6">
      <PageHeader title={t("records.title")} subtitle={t("records.subtitle")} />
      {error !== null && <ErrorBox message={error} />}
      <SendingIssues />
      {page !== null && page.total === 0 && (
        <p className="text-sm text-gray-600">{t("records.empty")}</p>
      )}
      {page !== null && page.total > 0 && (
        <>
          <div className="overflow-x-auto rounded-xl border border-gray-200 bg-white shadow-sm">
            <table aria-label={t("records.table")} className="w-full text-left text-sm">
              <thead className="border-b border-gray-200 bg-gray-50 text-xs text-gray-600 uppercase">
                <tr>
                  {(
                    [
                      "col_position",
                      "col_number",
                      "col_kind",
                      "col_issuer",
                      "col_time",
                      "col_hash",
                      "col_link",
                      "col_order",
                    ] as const
                  ).map((key) => (
                    <th key={key} scope="col" className="px-3 py-2 font-medium">
                      {t(`records.${key}`)}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {page.rows.map((row) => {
                  const altered = health.kind === "hash" && health.id === row.id;
                  const first = row.position === 1;
                  return (
                    <tr key={row.id} className="border-b border-gray-100 align-top last:border-0">
                      <td className="px-3 py-2 tabular-nums">{row.position}</td>
                      <td className="px-3 py-2 font-medium whitespace-nowrap">{row.number}</td>
                      <td className="px-3 py-2">{t(`records.kind_${row.kind}`)}</td>
                      <td className="px-3 py-2">{row.issuer_tax_id}</td>
                      <td className="px-3 py-2">
                        <RecordTime time={recordTime(row.generated_at)} />
                      </td>
                      <td className="max-w-[16rem] min-w-[12rem] px-3 py-2 font-mono text-xs break-all">
                        {row.hash}
                        {altered && (
                          <div className="mt-1 font-sans font-semibold break-normal text-red-700">
                            {t("records.hash_broken", { reason: t(reasonKey(health.reason)) })}
                          </div>
                        )}
                      </td>
                      <td className="px-3 py-2">
                        <Check
                          holds={row.linked === 1}
                          text={
                            row.linked !== 1
                              ? t("records.broken")
                              : first
                                ? t("records.first_in_chain")
                                : t("records.ok")
                          }
                        />
                      </td>
                      <td className="px-3 py-2">
                        <Check
                          holds={row.in_order === 1}
                          text={row.in_order === 1 ? t("records.ok") : t("records.broken")}
                        />
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          <nav aria-label={t("records.table")} className="flex items-center justify-end gap-2">
            <span className="mr-2 text-sm text-gray-600">
              {t("records.page", {
                from: offset + 1,
                to: Math.min(offset + RECORDS_PAGE, total),
                total,
              })}
            </span>
            <PageButton
              label={t("records.first")}
              Icon={ChevronFirst}
              disabled={atStart}
              onClick={() => void show(0)}
            />
            <PageButton
              label={t("records.previous")}
              Icon={ChevronLeft}
              disabled={atStart}
              onClick={() => void show(offset - RECORDS_PAGE)}
            />
            <PageButton
              label={t("records.next")}
              Icon={ChevronRight}
              disabled={atEnd}
              onClick={() => void show(offset + RECORDS_PAGE)}
            />
            <PageButton
              label={t("records.last")}
              Icon={ChevronLast}
              disabled={atEnd}
              onClick={() => void show("last")}
            />
          </nav>
        </>
      )}
    </div>
  );
}
