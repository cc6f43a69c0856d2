import { useEffect, useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { useConfirm } from "../components/useConfirm";
import { AddClientCard } from "./AddClientCard";
import { ClientEditDialog } from "./ClientEditDialog";
import { ClientListCard } from "./ClientListCard";
import type { Client, ClientEntry } from "../domain/client";
import { ClientPage } from "./ClientPage";
import { getClient, type ClientEdit } from "./repository";
import { readDir3Units, writeDir3Units, type Dir3Units } from "./publicAdministration";
import { useClientDirectory } from "./useClientDirectory";

/** Shows one stored document (the editor); `onClose` returns to the client's page. */
export type DocumentView = (documentId: number, onClose: () => void) => ReactNode;

export interface ClientsScreenProps {
  /** How a document of the client's page is opened; without it the page only lists them. */
  renderDocument?: DocumentView;
  /** The directory's import, where the section offers one; `onImported` reads the directory again. */
  renderImport?: (onImported: () => void) => ReactNode;
}

type View =
  | { kind: "list" }
  | { kind: "client"; clientId: number }
  | { kind: "document"; clientId: number; documentId: number };

/**
 * The client directory: add clients, search and see the list, edit or delete a client, and open a
 * client's page with their documents.
 */
export function ClientsScreen({ renderDocument, renderImport }: ClientsScreenProps = {}) {
  const { t } = useTranslation();
  const directory = useClientDirectory();
  const { confirm, dialog } = useConfirm();
  const [view, setView] = useState<View>({ kind: "list" });
  const [editing, setEditing] = useState<{ client: Client; dir3: Dir3Units | null } | null>(null);
  const [openError, setOpenError] = useState<string | null>(null);

  const screen = useRef<HTMLDivElement>(null);
  // After a delete the keyboard goes to the row that took the removed one's place (or the last
  // row), and to the add form when no row is left.
  const focusRow = useRef<number | null>(null);
  useEffect(() => {
    const index = focusRow.current;
    if (index === null || !screen.current) return;
    focusRow.current = null;
    const rows = screen.current.querySelectorAll("li");
    const row = rows[Math.min(index, rows.length - 1)];
    const target =
      row?.querySelector<HTMLElement>('[data-action="delete"]') ??
      screen.current.querySelector<HTMLElement>("input");
    target?.focus();
  }, [directory.clients]);

  async function askToDelete(client: ClientEntry) {
    if (await confirm(t("clients.confirm_delete"), t("clients.delete"))) {
      focusRow.current = directory.clients.indexOf(client);
      await directory.remove(client.id);
    }
  }

  /** Reads the client's every detail, then opens the edit form on them. */
  async function startEditing(client: ClientEntry) {
    setOpenError(null);
    try {
      const [stored, dir3] = await Promise.all([getClient(client.id), readDir3Units(client.id)]);
      if (stored) setEditing({ client: stored, dir3 });
      else setOpenError(t("clients.page.not_found"));
    } catch (failure) {
      setOpenError(failureMessage(failure));
    }
  }

  async function saveEdit(id: number, edit: ClientEdit) {
    await directory.update(id, edit);
    setEditing(null);
  }

  const editDialog = editing && (
    <ClientEditDialog
      key={editing.client.id}
      client={editing.client}
      dir3={editing.dir3}
      onSave={(edit) => saveEdit(editing.client.id, edit)}
      onSaveDir3={(units) => writeDir3Units(editing.client.id, units)}
      onCancel={() => setEditing(null)}
    />
  );

  if (view.kind === "document" && renderDocument)
    return (
      <>
        {renderDocument(view.documentId, () =>
          setView({ kind: "client", clientId: view.clientId }),
        )}
      </>
    );

  if (view.kind !== "list")
    return (
      <>
        <ClientPage
          clientId={view.clientId}
          revision={directory.revision}
          onBack={() => setView({ kind: "list" })}
          onEdit={(client) => void startEditing(client)}
          onOpenDocument={
            renderDocument &&
            ((documentId) => setView({ kind: "document", clientId: view.clientId, documentId }))
          }
        />
        {editDialog}
      </>
    );

  return (
    <div ref={screen} className="flex flex-col gap-6">
      <PageHeader
        title={t("clients.title")}
        subtitle={t("clients.subtitle")}
        actions={renderImport?.(() => void directory.reload())}
      />
      <AddClientCard saving={directory.saving} error={directory.error} onAdd={directory.add} />
      {openError !== null && <ErrorBox message={openError} />}
      <ClientListCard
        clients={directory.clients}
        count={directory.count}
        complete={directory.complete}
        onMore={directory.loadMore}
        onMoreFailed={setOpenError}
        loading={directory.loading}
        search={directory.search}
        onSearch={directory.setSearch}
        onOpen={(client) => setView({ kind: "client", clientId: client.id })}
        onEdit={(client) => void startEditing(client)}
        onDelete={(client) => void askToDelete(client)}
      />
      {dialog}
      {editDialog}
    </div>
  );
}
