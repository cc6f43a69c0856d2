import { lazy, Suspense, useState } from "react";
import { NO_FILTERS, type DocumentFilters } from "../domain/documentFilters";
import { EditorLoading } from "./editor/EditorPanels";
import type { EditorSource } from "./editor/useEditor";
import { DocumentList } from "./list/DocumentList";
import { NoticeProvider } from "./notice/NoticeProvider";
import type { DocumentType } from "../domain/document";

// The editor, with its preview and export, is loaded the first time it is opened.
const DocumentEditor = lazy(() =>
  import("./editor/DocumentEditor").then(({ DocumentEditor }) => ({ default: DocumentEditor })),
);

type View =
  | { kind: "list" }
  | { kind: "edit"; documentId: number | null; type: DocumentType }
  | { kind: "copy"; source: EditorSource };

export interface DocumentsScreenProps {
  /** The filters the list opens with (the overview's figures open it filtered). */
  documentFilters?: DocumentFilters;
}

/**
 * The documents section: the list, or the editor in its place. Each return from the editor shows
 * a freshly read list, with the filters it had.
 */
export function DocumentsScreen({ documentFilters = NO_FILTERS }: DocumentsScreenProps) {
  const [view, setView] = useState<View>({ kind: "list" });
  const [filters, setFilters] = useState<DocumentFilters>(documentFilters);
  const showList = () => setView({ kind: "list" });

  let editor = null;
  if (view.kind === "edit") {
    editor = (
      <DocumentEditor
        documentId={view.documentId}
        initialType={view.type}
        onCancel={showList}
        onSaved={showList}
        onRectify={(documentId) =>
          setView({ kind: "copy", source: { documentId, asInvoice: true, rectifying: true } })
        }
      />
    );
  } else if (view.kind === "copy") {
    // Keyed by its source: a rectifying invoice opened from the editor starts a fresh editor.
    editor = (
      <DocumentEditor
        key={`${view.source.documentId}-${String(view.source.rectifying ?? false)}`}
        source={view.source}
        onCancel={showList}
        onSaved={showList}
      />
    );
  }

  return (
    <NoticeProvider>
      {editor ? (
        <Suspense fallback={<EditorLoading />}>{editor}</Suspense>
      ) : (
        <DocumentList
          filters={filters}
          onFiltersChange={setFilters}
          onCreate={(type) => setView({ kind: "edit", documentId: null, type })}
          onEdit={(row) =>
            setView({
              kind: "edit",
              documentId: row.id,
              type: row.type === "invoice" ? "invoice" : "quote",
            })
          }
          onCopy={(row, as) =>
            setView({
              kind: "copy",
              source: { documentId: row.id, asInvoice: as === "invoice" },
            })
          }
        />
      )}
    </NoticeProvider>
  );
}
