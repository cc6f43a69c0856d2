import { useId, useRef, useState, type FormEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { Client } from "../domain/client";
import { failureMessage } from "../bridge/host";
import { Modal } from "../components/Modal";
import { DialogFormEnd } from "../components/DialogFormEnd";
import { ClientNotFoundError, type ClientEdit } from "./repository";
import { TaxIdInput } from "./TaxIdInput";
import { PublicAdministrationFields } from "./PublicAdministrationFields";
import { DIR3_FIELDS, NO_DIR3_UNITS, isDir3Code, type Dir3Units } from "./publicAdministration";
import { LabelledField } from "../components/LabelledField";

function formOf(client: Client): ClientEdit {
  return {
    name: client.name,
    tax_id: client.tax_id ?? "",
    email: client.email ?? "",
    phone: client.phone ?? "",
    address: client.address ?? "",
    notes: client.notes ?? "",
  };
}

export interface ClientEditDialogProps {
  client: Client;
  /** Stores the edited texts; a failure is shown in the dialog, which stays open. */
  onSave: (edit: ClientEdit) => Promise<void>;
  onCancel: () => void;
  /** The client's DIR3 units when it is a public administration, as stored. */
  dir3?: Dir3Units | null;
  /** Stores the DIR3 units (null: not a public administration) before the other details. */
  onSaveDir3?: (units: Dir3Units | null) => Promise<void>;
}

/** A client's every detail in a modal form: "Guardar cambios" stores them, Escape or "Cancelar" drops them. */
export function ClientEditDialog({
  client,
  onSave,
  onCancel,
  dir3 = null,
  onSaveDir3,
}: ClientEditDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const ids = {
    name: useId(),
    taxId: useId(),
    email: useId(),
    phone: useId(),
    address: useId(),
    notes: useId(),
  };
  const nameField = useRef<HTMLInputElement>(null);
  const [form, setForm] = useState<ClientEdit>(() => formOf(client));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const change = (patch: Partial<ClientEdit>) => setForm((current) => ({ ...current, ...patch }));
  const [administration, setAdministration] = useState(dir3 !== null);
  const [units, setUnits] = useState<Dir3Units>(dir3 ?? NO_DIR3_UNITS);
  const [invalid, setInvalid] = useState<ReadonlySet<keyof Dir3Units>>(new Set());

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (saving) return;
    const wrong = new Set(
      administration ? DIR3_FIELDS.filter((field) => !isDir3Code(units[field])) : [],
    );
    setInvalid(wrong);
    if (wrong.size > 0) return;
    setSaving(true);
    setError(null);
    try {
      await onSaveDir3?.(administration ? units : null);
      await onSave(form);
    } catch (failure) {
      setError(
        failure instanceof ClientNotFoundError ? t("clients.gone") : failureMessage(failure),
      );
      setSaving(false);
    }
  }

  const field = (id: string, label: string, control: ReactNode, wide = false) => (
    <LabelledField id={id} label={label} look="caps" wide={wide}>
      {control}
    </LabelledField>
  );

  return (
    <Modal
      onDismiss={onCancel}
      dismissOnBackdrop={false}
      initialFocus={nameField}
      labelledBy={titleId}
      className="max-h-[calc(100vh-3rem)] w-full max-w-2xl overflow-y-auto rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <h2 id={titleId} className="mb-5 text-base font-semibold text-gray-900">
        {t("clients.edit")}
      </h2>
      <form
        className="grid grid-cols-1 gap-4 sm:grid-cols-2"
        onSubmit={(event) => void submit(event)}
      >
        {field(
          ids.name,
          t("clients.edit_name"),
          <input
            ref={nameField}
            id={ids.name}
            className="field"
            aria-required="true"
            value={form.name}
            onChange={(event) => change({ name: event.target.value })}
          />,
          true,
        )}
        {field(
          ids.taxId,
          t("clients.nif"),
          <TaxIdInput
            id={ids.taxId}
            value={form.tax_id ?? ""}
            onChange={(tax_id) => change({ tax_id })}
          />,
        )}
        {field(
          ids.email,
          t("clients.email"),
          <input
            id={ids.email}
            type="email"
            className="field"
            value={form.email ?? ""}
            onChange={(event) => change({ email: event.target.value })}
          />,
        )}
        {field(
          ids.phone,
          t("clients.phone"),
          <input
            id={ids.phone}
            type="tel"
            className="field"
            value={form.phone ?? ""}
            onChange={(event) => change({ phone: event.target.value })}
          />,
        )}
        {field(
          ids.address,
          t("clients.address"),
          <textarea
            id={ids.address}
            rows={3}
            className="field resize-y"
            value={form.address ?? ""}
            onChange={(event) => change({ address: event.target.value })}
          />,
          true,
        )}
        {field(
          ids.notes,
          t("clients.notes"),
          <textarea
            id={ids.notes}
            rows={3}
            className="field resize-y"
            value={form.notes ?? ""}
            onChange={(event) => change({ notes: event.target.value })}
          />,
          true,
        )}
        <PublicAdministrationFields
          ticked={administration}
          units={units}
          invalid={invalid}
          onTick={setAdministration}
          onChange={(patch) => setUnits((current) => ({ ...current, ...patch }))}
        />
        <DialogFormEnd
          error={error}
          saving={saving}
          saveLabel={t("clients.save_changes")}
          onCancel={onCancel}
        />
      </form>
    </Modal>
  );
}
