import { Plus } from "lucide-react";
import { useCallback, useEffect, useRef } from "react";
import type { DocumentItem } from "../../domain/document";
import type { DocumentEdit } from "./documentEdits";
import { LineRow } from "./LineRow";
import { CARD } from "./styles";
import { useRowsInSteps } from "./useRowsInSteps";

/**
 * The document's lines and the button that appends one. A long document's rows arrive over the
 * first frames (useRowsInSteps): its top shows at once. The document holds every line all along,
 * so what is typed or saved meanwhile is never short of a line.
 */
export function LinesCard({
  items,
  currencySymbol,
  money,
  onEdit,
  onAllDrawn,
}: {
  items: DocumentItem[];
  currencySymbol: string;
  money: (amount: number) => string;
  onEdit: (edit: DocumentEdit) => void;
  /** Called once every line's row is in the page. */
  onAllDrawn?: () => void;
}) {
  const priceLabel = `(${currencySymbol || "€"})`;
  const canDelete = items.length > 1;
  const rows = useRowsInSteps(items.length);
  const { showAll } = rows;
  const list = useRef<HTMLDivElement>(null);
  // The line whose concept field takes the focus once the lines are redrawn: the one just added,
  // or the one that took a removed line's place.
  const focusLine = useRef<number | null>(null);

  useEffect(() => {
    const index = focusLine.current;
    if (index === null) return;
    focusLine.current = null;
    const rows = list.current?.children;
    if (!rows || rows.length === 0) return;
    rows[Math.min(index, rows.length - 1)].querySelector("input")?.focus();
  }, [items.length]);

  const allDrawn = rows.count === items.length;
  useEffect(() => {
    if (allDrawn) onAllDrawn?.();
  }, [allDrawn, onAllDrawn]);

  const shown = useRef(items);
  shown.current = items;

  // One function for every line, so that a line redraws only when its own values change.
  const edit = useCallback(
    (change: DocumentEdit) => {
      const lines = shown.current;
      if (change.kind === "addLine") {
        // The new line is the last one: every row before it must be there too.
        showAll();
        focusLine.current = lines.length;
      }
      if (change.kind === "removeLine")
        focusLine.current = lines.findIndex((item) => item._key === change.key);
      onEdit(change);
    },
    [onEdit, showAll],
  );
  return (
    <section className={CARD}>
      <h2 className="text-sm font-semibold text-gray-800">Líneas / importes</h2>
      <p className="mt-0.5 text-xs text-gray-500">
        Escribe cantidad y precio unitario — el total se calcula solo
      </p>
      <div ref={list} className="mt-4 space-y-3">
        {(allDrawn ? items : items.slice(0, rows.count)).map((item) => (
          <LineRow
            key={item._key}
            item={item}
            priceLabel={priceLabel}
            canDelete={canDelete}
            money={money}
            onEdit={edit}
          />
        ))}
      </div>
      <button
        type="button"
        onClick={() => edit({ kind: "addLine" })}
        className="mt-4 inline-flex items-center gap-2 rounded-lg border border-dashed border-gray-300 px-3.5 py-2.5 text-sm font-medium text-gray-600 transition hover:border-gray-400 hover:bg-gray-50 hover:text-gray-900"
      >
        <Plus aria-hidden="true" className="h-4 w-4" />
        Añadir línea
      </button>
    </section>
  );
}
