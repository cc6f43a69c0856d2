import { lazy, Suspense } from "react";
import { EditorLoading } from "./editor/EditorPanels";
import type { EditorInputs } from "./editor/useEditor";

// The editor, with its preview and export, is loaded the first time it is opened.
const DocumentEditor = lazy(() =>
  import("./editor/DocumentEditor").then(({ DocumentEditor }) => ({ default: DocumentEditor })),
);

/** The document editor, whose code loads the first time one is shown; a loading line until then. */
export function LazyDocumentEditor(inputs: EditorInputs) {
  return (
    <Suspense fallback={<EditorLoading />}>
      <DocumentEditor {...inputs} />
    </Suspense>
  );
}
