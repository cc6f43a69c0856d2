import { Plus } from "lucide-react";
import type { DocumentItem } from "../../domain/document";
import type { DocumentEdit } from "./documentEdits";
import { LineRow } from "./LineRow";
import { CARD } from "./styles";

/** The document's lines and the button that appends one. */
export function LinesCard({
  items,
  currencySymbol,
  money,
  onEdit,
}: {
  items: DocumentItem[];
  currencySymbol: string;
  money: (amount: number) => string;
  onEdit: (edit: DocumentEdit) => void;
}) {
  const priceLabel = `(${currencySymbol || "€"})`;
  const canDelete = items.length > 1;
  return (
    <section className={CARD}>
      <h2 className="text-sm font-semibold text-gray-800">Líneas / importes</h2>
      <p className="mt-0.5 text-xs text-gray-500">
        Escribe cantidad y precio unitario — el total se calcula solo
      </p>
      <div className="mt-4 space-y-3">
        {items.map((item) => (
          <LineRow
            key={item._key}
            item={item}
            priceLabel={priceLabel}
            canDelete={canDelete}
            money={money}
            onEdit={onEdit}
          />
        ))}
      </div>
      <button
        type="button"
        onClick={() => onEdit({ kind: "addLine" })}
        className="mt-4 inline-flex items-center gap-2 rounded-lg border border-dashed border-gray-300 px-3.5 py-2.5 text-sm font-medium text-gray-600 transition hover:border-gray-400 hover:bg-gray-50 hover:text-gray-900"
      >
        <Plus aria-hidden="true" className="h-4 w-4" />
        Añadir línea
      </button>
    </section>
  );
}
