import { useState } from "react";
import { DocumentEditor } from "./editor/DocumentEditor";
import { DocumentList } from "./list/DocumentList";
import { NoticeProvider } from "./notice/NoticeProvider";
import type { DocumentType } from "../domain/document";

type View = { kind: "list" } | { kind: "edit"; documentId: number | null; type: DocumentType };

/**
 * The documents section: the list, or the editor in its place. Each return from the editor shows
 * a freshly read list.
 */
export function DocumentsScreen() {
  const [view, setView] = useState<View>({ kind: "list" });
  const showList = () => setView({ kind: "list" });

  return (
    <NoticeProvider>
      {view.kind === "list" ? (
        <DocumentList
          onCreate={(type) => setView({ kind: "edit", documentId: null, type })}
          onEdit={(row) =>
            setView({
              kind: "edit",
              documentId: row.id,
              type: row.type === "invoice" ? "invoice" : "quote",
            })
          }
        />
      ) : (
        <DocumentEditor
          documentId={view.documentId}
          initialType={view.type}
          onCancel={showList}
          onSaved={showList}
        />
      )}
    </NoticeProvider>
  );
}
