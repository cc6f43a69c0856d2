import { useCallback, useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../../bridge/host";
import { getInvoiceRecords } from "../../bridge/verifiable";
import { useMounted } from "../../components/useMounted";
import { usePagedRows } from "../../components/usePagedRows";
import { todayLocal } from "../../domain/dates";
import type { DocumentSummary } from "../../domain/document";
import type { DocumentFilters } from "../../domain/documentFilters";
import { markPaid } from "../documentLife";
import { countDocuments, findDocuments, type DocumentCount } from "../findDocuments";
import { deleteDocument } from "../repository";

/**
 * How many documents the list reads and draws at a time: more than a tall window shows together with
 * the distance below it at which the next page is asked for, and few enough that each keystroke of a
 * search draws little.
 */
export const DOCUMENTS_PAGE_SIZE = 40;

/**
 * The documents list while it is shown, read a page at a time in list order: the first page when it
 * appears and whenever the filters change (the loading row shows only for the first read), the next
 * ones as the user comes near the end (`loadMore`); after a delete or a payment as many rows as were
 * shown are read again. Only the answer to the latest read is shown; answers that arrive after the
 * list was left are dropped.
 */
export function useDocumentList(shownFilters: DocumentFilters) {
  const { t } = useTranslation();
  // Spaces around the search text find the same rows: typing one reads nothing again.
  const readKey = JSON.stringify({ ...shownFilters, text: shownFilters.text.trim() });
  const filters = useMemo(() => JSON.parse(readKey) as DocumentFilters, [readKey]);
  const [count, setCount] = useState<DocumentCount | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  const readPage = useCallback(
    (after: DocumentSummary | undefined, limit: number) =>
      findDocuments(filters, todayLocal(), {
        after: after && { issue_date: after.issue_date, id: after.id },
        limit,
      }),
    [filters],
  );
  const { rows, complete, reload, loadMore } = usePagedRows(readPage, DOCUMENTS_PAGE_SIZE);

  /** Reads the list for the current filters; a failure is passed on to the caller. */
  const read = useCallback(
    async (keepShown: boolean) => {
      const [showRows, counted] = await Promise.all([
        reload(keepShown),
        countDocuments(filters, todayLocal()),
      ]);
      if (showRows === null) return;
      showRows();
      setCount(counted);
    },
    [filters, reload],
  );

  useEffect(() => {
    setError(null);
    read(false).then(
      () => mounted() && setLoading(false),
      (failure: unknown) => {
        if (!mounted()) return;
        setError(failureMessage(failure));
        setLoading(false);
      },
    );
  }, [read, mounted]);

  const afterChange = useCallback(
    async (change: () => Promise<string | null>) => {
      setError(null);
      try {
        const problem = await change();
        await read(true);
        if (problem !== null && mounted()) setError(problem);
      } catch (failure) {
        if (mounted()) setError(failureMessage(failure));
      }
    },
    [read, mounted],
  );

  const remove = useCallback(
    (id: number) =>
      afterChange(async () => {
        await deleteDocument(id);
        return null;
      }),
    [afterChange],
  );

  /**
   * Whether the row is an issued invoice, which cannot be deleted: then the list says so. Asked
   * before the delete is offered; the database refuses such a delete as well.
   */
  const refuseIssued = useCallback(
    async (row: DocumentSummary) => {
      if (row.type !== "invoice") return false;
      setError(null);
      try {
        const { alta } = await getInvoiceRecords(row.id);
        if (alta === null) return false;
        if (mounted()) setError(t("documents.issued_no_delete", { number: row.number }));
      } catch (failure) {
        if (mounted()) setError(failureMessage(failure));
      }
      return true;
    },
    [mounted, t],
  );

  const pay = useCallback(
    (id: number, day: string) =>
      afterChange(async () => ((await markPaid(id, day)) ? null : t("documents.gone"))),
    [afterChange, t],
  );

  /** Reads the shown rows again, after a change made elsewhere (a payment taken in its dialog). */
  const refresh = useCallback(() => afterChange(() => Promise.resolve(null)), [afterChange]);

  return {
    rows,
    complete,
    loadMore,
    count,
    loading,
    error,
    setError,
    remove,
    pay,
    refresh,
    refuseIssued,
  };
}
