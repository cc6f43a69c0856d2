import { Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Card } from "../ui/components/Card";
import { Spinner } from "../ui/components/Spinner";
import type { ClientEntry } from "../domain/client";

/** The tax id and the e-mail that are present, joined by a middle dot; empty when neither is. */
export function clientDetails(client: Pick<ClientEntry, "tax_id" | "email">): string {
  return [client.tax_id, client.email].filter((text) => text).join(" · ");
}

export interface ClientListCardProps {
  clients: ClientEntry[];
  loading: boolean;
  onDelete: (client: ClientEntry) => void;
}

/** The list of clients with their count, one row each with a delete button. */
export function ClientListCard({ clients, loading, onDelete }: ClientListCardProps) {
  const { t } = useTranslation();
  const emptyClass = "flex items-center justify-center gap-2 px-5 py-10 text-sm text-gray-500";

  return (
    <Card>
      <h2 className="border-b border-gray-100 px-5 py-4 text-sm font-semibold text-gray-800 sm:px-6">
        {`${t("clients.list")} (${loading ? "…" : clients.length})`}
      </h2>
      {loading ? (
        <div className={emptyClass}>
          <Spinner />
          {t("clients.loading")}
        </div>
      ) : clients.length === 0 ? (
        <p className={emptyClass}>{t("clients.empty")}</p>
      ) : (
        <ul className="divide-y divide-gray-100">
          {clients.map((client) => (
            <li key={client.id} className="flex items-center gap-4 px-5 py-3.5 sm:px-6">
              <div className="min-w-0 flex-1">
                <div className="truncate text-sm font-medium text-gray-900">{client.name}</div>
                <div className="mt-0.5 truncate text-xs text-gray-500">
                  {clientDetails(client) || t("clients.no_details")}
                </div>
              </div>
              <button
                type="button"
                title={t("clients.delete")}
                aria-label={t("clients.delete")}
                onClick={() => onDelete(client)}
                className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg text-gray-400 transition hover:bg-red-50 hover:text-red-600"
              >
                <Trash2 aria-hidden="true" className="h-4 w-4" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </Card>
  );
}
