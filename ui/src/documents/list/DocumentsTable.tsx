import { useTranslation } from "react-i18next";
import { formattingLocale } from "../../i18n";
import { formatSummaryAmount, formatSummaryDate } from "../../domain/summaryFormat";
import type { DocumentSummary } from "../../domain/document";
import { RowActions, type RowActionHandlers } from "./RowActions";
import { StatusPill } from "./StatusPill";
import { TypePill } from "./TypePill";

const HEAD = "px-3 py-3 text-[11px] font-medium tracking-wide text-gray-400 uppercase";

export interface DocumentsTableProps extends RowActionHandlers {
  rows: DocumentSummary[];
}

/** The documents in list order, each with its actions; scrolls sideways when narrow. */
export function DocumentsTable({ rows, ...actions }: DocumentsTableProps) {
  const { t, i18n } = useTranslation();
  const locale = formattingLocale(i18n.language);
  return (
    <div className="overflow-x-auto">
      <table className="w-full min-w-[720px] text-left text-sm">
        <thead>
          <tr className="border-b border-gray-100">
            <th className={`${HEAD} pl-5`}>{t("documents.col_number")}</th>
            <th className={HEAD}>{t("documents.col_type")}</th>
            <th className={HEAD}>{t("documents.col_client")}</th>
            <th className={HEAD}>{t("documents.col_date")}</th>
            <th className={`${HEAD} text-right`}>{t("documents.col_amount")}</th>
            <th className={HEAD}>{t("documents.col_status")}</th>
            <th className={`${HEAD} pr-5 text-right`}>{t("documents.col_actions")}</th>
          </tr>
        </thead>
        <tbody className="divide-y divide-gray-100">
          {rows.map((row) => (
            <tr key={row.id} data-document-id={row.id} className="hover:bg-gray-50">
              <td className="py-3 pr-3 pl-5 font-medium text-gray-900">{row.number}</td>
              <td className="p-3">
                <TypePill type={row.type} />
              </td>
              <td className="max-w-[180px] truncate p-3 text-gray-600">{row.client_name ?? "—"}</td>
              <td className="p-3 whitespace-nowrap text-gray-600">
                {formatSummaryDate(row.issue_date, locale)}
              </td>
              <td className="p-3 text-right whitespace-nowrap text-gray-900 tabular-nums">
                {formatSummaryAmount(row.total, row.currency_symbol, locale)}
              </td>
              <td className="p-3">
                <StatusPill status={row.status} />
              </td>
              <td className="py-3 pr-5 pl-3">
                <RowActions row={row} {...actions} />
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
