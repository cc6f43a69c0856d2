import { User } from "lucide-react";
import { memo } from "react";
import type { ClientEntry } from "../../domain/client";
import type { DocumentEdit } from "./documentEdits";
import { EditorCard } from "./EditorCard";
import { FIELD_LABEL } from "./styles";

function clientLabel(client: ClientEntry): string {
  return [client.name, client.tax_id, client.email].filter(Boolean).join(" · ");
}

/**
 * The client picker, or a hint to add clients first when there are none. Drawn again only when the
 * chosen client or the list changes: with thousands of clients, drawing the options again on every
 * keystroke elsewhere in the editor would cost more than a frame.
 */
export const ClientCard = memo(function ClientCard({
  clientId,
  clients,
  onEdit,
}: {
  clientId: number | null;
  clients: readonly ClientEntry[];
  onEdit: (edit: DocumentEdit) => void;
}) {
  return (
    <EditorCard title="Cliente" Icon={User} headingGap="mb-4">
      {clients.length === 0 ? (
        <p className="rounded-lg border border-dashed border-gray-200 bg-gray-50 px-4 py-3 text-sm text-gray-500">
          Нет клиентов. Добавьте первого в разделе «Clientes».
        </p>
      ) : (
        <label>
          <span className={FIELD_LABEL}>Seleccionar</span>
          <select
            className="field"
            value={clientId ?? ""}
            onChange={(event) =>
              onEdit({
                kind: "client",
                clientId: event.target.value === "" ? null : Number(event.target.value),
              })
            }
          >
            <option value="">Seleccione un cliente</option>
            {clients.map((client) => (
              <option key={client.id} value={client.id}>
                {clientLabel(client)}
              </option>
            ))}
          </select>
        </label>
      )}
    </EditorCard>
  );
});
