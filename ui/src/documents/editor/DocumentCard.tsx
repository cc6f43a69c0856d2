import { Calendar, FileText } from "lucide-react";
import type { Document, DocumentType } from "../../domain/document";
import type { DocumentEdit } from "./documentEdits";
import { EditorCard } from "./EditorCard";
import { FIELD_LABEL } from "./styles";

const TYPES: { type: DocumentType; label: string }[] = [
  { type: "quote", label: "Presupuesto" },
  { type: "invoice", label: "Factura" },
];

/** A labelled date input; its value is the day as the input gives it (yyyy-mm-dd, or empty). */
function DateField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <label>
      <span className={`${FIELD_LABEL} flex items-center gap-1`}>
        <Calendar aria-hidden="true" className="h-3 w-3" />
        {label}
      </span>
      <input
        type="date"
        className="field"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

/** Type, number, issue date and due date. */
export function DocumentCard({
  document: doc,
  onEdit,
}: {
  document: Document;
  onEdit: (edit: DocumentEdit) => void;
}) {
  return (
    <EditorCard title="Datos del documento" Icon={FileText}>
      <span className={FIELD_LABEL} id="document-type-label">
        Tipo
      </span>
      <div
        role="group"
        aria-labelledby="document-type-label"
        className="inline-flex rounded-lg border border-gray-200 bg-gray-50 p-1"
      >
        {TYPES.map(({ type, label }) => {
          const current = doc.type === type;
          return (
            <button
              key={type}
              type="button"
              aria-pressed={current}
              onClick={() => onEdit({ kind: "type", value: type })}
              className={`rounded-md px-4 py-2 text-sm font-medium transition ${
                current ? "bg-white text-gray-900 shadow-sm" : "text-gray-500 hover:text-gray-800"
              }`}
            >
              {label}
            </button>
          );
        })}
      </div>
      <div className="mt-5 grid grid-cols-1 gap-4 sm:grid-cols-3">
        <label>
          <span className={FIELD_LABEL}>Número</span>
          <input
            className="field"
            value={doc.number}
            onChange={(event) => onEdit({ kind: "number", value: event.target.value })}
          />
        </label>
        <DateField
          label="Fecha"
          value={doc.issue_date}
          onChange={(value) => onEdit({ kind: "issueDate", value })}
        />
        <DateField
          label="Vencimiento"
          value={doc.due_date ?? ""}
          onChange={(value) => onEdit({ kind: "dueDate", value })}
        />
      </div>
    </EditorCard>
  );
}
