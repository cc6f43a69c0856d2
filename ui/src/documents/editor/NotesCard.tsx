import type { DocumentEdit } from "./documentEdits";
import { CARD, FIELD_LABEL } from "./styles";

export function NotesCard({
  notes,
  onEdit,
}: {
  notes: string | null;
  onEdit: (edit: DocumentEdit) => void;
}) {
  return (
    <section className={CARD}>
      <label>
        <span className={FIELD_LABEL}>Notas</span>
        <textarea
          rows={3}
          className="field resize-y"
          value={notes ?? ""}
          placeholder="Condiciones de pago, observaciones…"
          onChange={(event) => onEdit({ kind: "notes", value: event.target.value })}
        />
      </label>
    </section>
  );
}
