import { useCallback, useEffect, useState } from "react";
import { failureMessage } from "../../store/host";
import { useMounted } from "../../ui/components/useMounted";
import { deleteDocument, listDocuments } from "../repository";
import type { DocumentSummary } from "../types";

/**
 * The documents list while it is shown: read when it appears, re-read after a delete (without the
 * loading row). A result that arrives after the list was left is dropped.
 */
export function useDocumentList() {
  const [rows, setRows] = useState<DocumentSummary[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useMounted();

  useEffect(() => {
    let active = true;
    setLoading(true);
    setError(null);
    listDocuments().then(
      (documents) => {
        if (!active) return;
        setRows(documents);
        setLoading(false);
      },
      (failure: unknown) => {
        if (!active) return;
        setError(failureMessage(failure));
        setLoading(false);
      },
    );
    return () => {
      active = false;
    };
  }, []);

  const remove = useCallback(
    async (id: number) => {
      setError(null);
      try {
        await deleteDocument(id);
        const documents = await listDocuments();
        if (mounted()) setRows(documents);
      } catch (failure) {
        if (mounted()) setError(failureMessage(failure));
      }
    },
    [mounted],
  );

  return { rows, loading, error, remove };
}
