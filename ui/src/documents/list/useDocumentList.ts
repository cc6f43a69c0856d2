import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../../store/host";
import { getInvoiceRecords } from "../../store/verifiable";
import { useMounted } from "../../ui/components/useMounted";
import { todayLocal } from "../../domain/dates";
import type { DocumentSummary } from "../../domain/document";
import type { DocumentFilters } from "../../domain/documentFilters";
import { markPaid } from "../documentLife";
import { countDocuments, findDocuments, type DocumentCount } from "../findDocuments";
import { deleteDocument } from "../repository";

/**
 * The documents list while it is shown: read when it appears and whenever the filters change (the
 * loading row shows only for the first read), re-read after a delete or a payment. Only the answer
 * to the latest read is shown; answers that arrive after the list was left are dropped.
 */
export function useDocumentList(filters: DocumentFilters) {
  const { t } = useTranslation();
  const [rows, setRows] = useState<DocumentSummary[]>([]);
  const [count, setCount] = useState<DocumentCount | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();
  const latest = useRef(0);

  /** Reads the list for the current filters; a failure is passed on to the caller. */
  const read = useCallback(async () => {
    const ticket = ++latest.current;
    const today = todayLocal();
    const [found, counted] = await Promise.all([
      findDocuments(filters, today),
      countDocuments(filters, today),
    ]);
    if (!mounted() || ticket !== latest.current) return;
    setRows(found);
    setCount(counted);
  }, [filters, mounted]);

  useEffect(() => {
    setError(null);
    read().then(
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
        await read();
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
    (id: number) =>
      afterChange(async () => ((await markPaid(id, todayLocal())) ? null : t("documents.gone"))),
    [afterChange, t],
  );

  return { rows, count, loading, error, remove, pay, refuseIssued };
}
