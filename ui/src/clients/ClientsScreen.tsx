import { useTranslation } from "react-i18next";
import { PageHeader } from "../ui/components/PageHeader";
import { useConfirm } from "../ui/components/useConfirm";
import { AddClientCard } from "./AddClientCard";
import { ClientListCard } from "./ClientListCard";
import type { ClientEntry } from "../domain/client";
import { useClientDirectory } from "./useClientDirectory";

/** The client directory: add clients, see the list, delete after confirming. */
export function ClientsScreen() {
  const { t } = useTranslation();
  const directory = useClientDirectory();
  const { confirm, dialog } = useConfirm();

  async function askToDelete(client: ClientEntry) {
    if (await confirm(t("clients.confirm_delete"), t("clients.delete"))) {
      await directory.remove(client.id);
    }
  }

  return (
    <div className="flex flex-col gap-6">
      <PageHeader title={t("clients.title")} subtitle={t("clients.subtitle")} />
      <AddClientCard saving={directory.saving} error={directory.error} onAdd={directory.add} />
      <ClientListCard
        clients={directory.clients}
        loading={directory.loading}
        onDelete={(client) => void askToDelete(client)}
      />
      {dialog}
    </div>
  );
}
