import { useCallback } from "react";
import { failureMessage } from "../../store/host";
import { useLoaded } from "../../ui/components/useLoaded";
import { useMounted } from "../../ui/components/useMounted";
import { deleteDocument, listDocuments } from "../repository";
import type { DocumentSummary } from "../../domain/document";

/**
 * The documents list while it is shown: read when it appears, re-read after a delete (without the
 * loading row). A result that arrives after the list was left is dropped.
 */
export function useDocumentList() {
  const {
    value: rows,
    setValue: setRows,
    loading,
    error,
    setError,
  } = useLoaded<DocumentSummary[]>(listDocuments, []);
  const mounted = useMounted();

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
    [mounted, setRows, setError],
  );

  return { rows, loading, error, remove };
}
