import { useCallback, useEffect, useRef, useState } from "react";
import { failureMessage } from "../../store/host";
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
  const shown = useRef(true);

  useEffect(() => {
    shown.current = true;
    setLoading(true);
    setError(null);
    listDocuments().then(
      (documents) => {
        if (!shown.current) return;
        setRows(documents);
        setLoading(false);
      },
      (failure: unknown) => {
        if (!shown.current) return;
        setError(failureMessage(failure));
        setLoading(false);
      },
    );
    return () => {
      shown.current = false;
    };
  }, []);

  const remove = useCallback(async (id: number) => {
    setError(null);
    try {
      await deleteDocument(id);
      const documents = await listDocuments();
      if (shown.current) setRows(documents);
    } catch (failure) {
      if (shown.current) setError(failureMessage(failure));
    }
  }, []);

  return { rows, loading, error, remove };
}
