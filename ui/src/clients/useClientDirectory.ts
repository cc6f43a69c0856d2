import { useCallback, useEffect, useState } from "react";
import { failureMessage } from "../store/host";
import { useMounted } from "../ui/components/useMounted";
import type { ClientEntry } from "../domain/client";
import { deleteClient, listClients, saveClient, type NewClient } from "./repository";

export interface ClientDirectory {
  clients: ClientEntry[];
  loading: boolean;
  saving: boolean;
  error: string | null;
  /**
   * Stores a new client, calls `onStored` as soon as it is stored and then reads the list again.
   * Resolves once everything has settled; failures land in `error`.
   */
  add: (input: NewClient, onStored: () => void) => Promise<void>;
  /** Deletes a client and reads the list again; failures land in `error`. */
  remove: (id: number) => Promise<void>;
}

/** The client list and the add and delete operations of the clients screen. */
export function useClientDirectory(): ClientDirectory {
  const isMounted = useMounted();
  const [clients, setClients] = useState<ClientEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  /** Reads the list; the list on screen changes only once the database has answered. */
  const reload = useCallback(async () => {
    try {
      const list = await listClients();
      if (isMounted()) setClients(list);
    } catch (failure) {
      if (isMounted()) setError(failureMessage(failure));
    }
  }, [isMounted]);

  useEffect(() => {
    void reload().finally(() => {
      if (isMounted()) setLoading(false);
    });
  }, [isMounted, reload]);

  const add = useCallback(
    async (input: NewClient, onStored: () => void) => {
      setSaving(true);
      setError(null);
      try {
        await saveClient(input);
      } catch (failure) {
        if (isMounted()) {
          setError(failureMessage(failure));
          setSaving(false);
        }
        return;
      }
      if (!isMounted()) return;
      onStored();
      await reload();
      if (isMounted()) setSaving(false);
    },
    [isMounted, reload],
  );

  const remove = useCallback(
    async (id: number) => {
      setError(null);
      try {
        await deleteClient(id);
      } catch (failure) {
        if (isMounted()) setError(failureMessage(failure));
        return;
      }
      if (isMounted()) await reload();
    },
    [isMounted, reload],
  );

  return { clients, loading, saving, error, add, remove };
}
