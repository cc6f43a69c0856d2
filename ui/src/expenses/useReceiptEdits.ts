import { useCallback, useEffect, useState } from "react";
import { failureMessage } from "../bridge/host";
import { useMounted } from "../components/useMounted";
import {
  attachReceipt,
  detachReceipt,
  listReceipts,
  type ChosenReceipt,
  type Receipt,
} from "./receipts";

/** The receipts of the expense being edited: those stored, and the edits kept until it is saved. */
export interface ReceiptEdits {
  stored: Receipt[];
  removed: number[];
  added: ChosenReceipt[];
  error: string | null;
  add: (file: ChosenReceipt) => void;
  remove: (id: number) => void;
  drop: (path: string) => void;
  /** Applies the edits to the saved expense; each one done is forgotten, so a retry does the rest. */
  commit: (expenseId: number) => Promise<void>;
}

/** `kept`: a file chosen before the editor opened (an imported invoice), to attach with the expense. */
export function useReceiptEdits(
  expenseId: number | null,
  kept: ChosenReceipt | null,
): ReceiptEdits {
  const mounted = useMounted();
  const [stored, setStored] = useState<Receipt[]>([]);
  const [removed, setRemoved] = useState<number[]>([]);
  const [added, setAdded] = useState<ChosenReceipt[]>(kept ? [kept] : []);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (expenseId === null) return;
    listReceipts(expenseId).then(
      (list) => mounted() && setStored(list),
      (failure: unknown) => mounted() && setError(failureMessage(failure)),
    );
  }, [expenseId, mounted]);

  const commit = useCallback(
    async (savedId: number) => {
      const toRemove = [...removed];
      const toAdd = [...added];
      while (toRemove.length > 0) {
        await detachReceipt(toRemove[0]);
        toRemove.shift();
        if (mounted()) setRemoved([...toRemove]);
      }
      while (toAdd.length > 0) {
        await attachReceipt(savedId, toAdd[0].path);
        toAdd.shift();
        if (mounted()) setAdded([...toAdd]);
      }
    },
    [removed, added, mounted],
  );

  return {
    stored: stored.filter((receipt) => !removed.includes(receipt.id)),
    removed,
    added,
    error,
    add: (file) =>
      setAdded((current) =>
        current.some((other) => other.path === file.path) ? current : [...current, file],
      ),
    remove: (id) => setRemoved((current) => [...current, id]),
    drop: (path) => setAdded((current) => current.filter((file) => file.path !== path)),
    commit,
  };
}
