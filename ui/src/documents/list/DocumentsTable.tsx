import { useTranslation } from "react-i18next";
import { formattingLocale } from "../../i18n";
import { useLatestHandlers } from "../../ui/components/useLatestHandlers";
import type { DocumentSummary } from "../../domain/document";
import { DocumentRow } from "./DocumentRow";
import type { RowActionHandlers } from "./RowActions";

const HEAD = "px-3 py-3 text-[11px] font-medium tracking-wide text-gray-400 uppercase";

export interface DocumentsTableProps extends RowActionHandlers {
  rows: DocumentSummary[];
  /** How many documents the list holds in all, when known: the rows shown may be its first part. */
  matching?: number;
}

/**
 * The documents in list order, each with its actions; scrolls sideways when narrow. The table tells
 * assistive technology how many rows the whole list has and where each row shown stands in it.
 */
export function DocumentsTable({ rows, matching, ...actions }: DocumentsTableProps) {
  const { t, i18n } = useTranslation();
  const locale = formattingLocale(i18n.language);
  const handlers = useLatestHandlers<RowActionHandlers>(actions);
  return (
    <div className="overflow-x-auto">
      <table
        className="w-full min-w-[720px] text-left text-sm"
        aria-rowcount={matching === undefined ? undefined : Math.max(matching, rows.length) + 1}
      >
        <thead>
          <tr className="border-b border-gray-100" aria-rowindex={1}>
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
          {rows.map((row, index) => (
            <DocumentRow
              key={row.id}
              row={row}
              rowIndex={index + 2}
              locale={locale}
              actions={handlers}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
}
