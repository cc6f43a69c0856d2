import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { listClients } from "../../clients";
import type { ClientEntry } from "../../domain/client";
import { exportPdf, pdfFileName, printDocument } from "../../export";
import { withDefaults, type CompanySettings } from "../../domain/companySettings";
import { getCompanySettings } from "../../store/commands";
import { storedLogoUrl } from "../../store/logoUrl";
import { failureMessage } from "../../store/host";
import { computeTotals, newDocument } from "../model";
import { getDocument } from "../repository";
import { saveDocument } from "../saveDocument";
import type { Document, DocumentType } from "../../domain/document";
import { useMounted } from "../../ui/components/useMounted";
import { useShowNotice } from "../notice/NoticeProvider";
import { applyEdit, type DocumentEdit } from "./documentEdits";

export interface EditorInputs {
  documentId?: number | null;
  initialType?: DocumentType;
  onCancel: () => void;
  onSaved: (saved: Document) => void;
}

type EditorState =
  | { phase: "loading" }
  | { phase: "error"; message: string }
  | {
      phase: "ready";
      settings: CompanySettings;
      clients: ClientEntry[];
      logoUrl: string | null;
      document: Document;
    };

type EditorAction =
  | { kind: "failed"; message: string }
  | {
      kind: "loaded";
      settings: CompanySettings;
      clients: ClientEntry[];
      logoUrl: string | null;
      document: Document;
    }
  | { kind: "edit"; edit: DocumentEdit }
  | { kind: "replace"; document: Document };

function reducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.kind) {
    case "failed":
      return { phase: "error", message: action.message };
    case "loaded":
      return { phase: "ready", ...action };
    case "edit":
      if (state.phase !== "ready") return state;
      return { ...state, document: applyEdit(state.document, action.edit, state) };
    case "replace":
      if (state.phase !== "ready") return state;
      return { ...state, document: action.document };
  }
}

async function openEditor(documentId: number | null, initialType: DocumentType) {
  const [stored, clients] = await Promise.all([getCompanySettings(), listClients()]);
  const settings = withDefaults(stored);
  const logoUrl = await storedLogoUrl(settings.logo_path);
  let document: Document;
  if (documentId !== null) {
    const loaded = await getDocument(documentId);
    if (!loaded) throw new Error(`Documento #${documentId} no encontrado`);
    document = computeTotals(loaded);
  } else {
    document = computeTotals(newDocument(initialType, settings));
  }
  return { settings, clients, logoUrl, document };
}

/** Stores the document and gives it back as read from the database, amounts recomputed. */
async function saveCore(doc: Document): Promise<Document> {
  return computeTotals(await saveDocument(computeTotals(doc)));
}

/**
 * The editor's data and operations: opening, edits, the two saving paths, the preview and its
 * print and export. Results that arrive after the editor has gone are dropped.
 */
export function useEditor({
  documentId = null,
  initialType = "quote",
  onCancel,
  onSaved,
}: EditorInputs) {
  const showNotice = useShowNotice();
  const [state, dispatch] = useReducer(reducer, { phase: "loading" });
  const [saving, setSaving] = useState(false);
  const [previewSaving, setPreviewSaving] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [previewOpen, setPreviewOpen] = useState(false);
  const previewRef = useRef<HTMLDivElement>(null);
  const mounted = useMounted();
  const current = useRef(state);
  current.current = state;

  useEffect(() => {
    let active = true;
    openEditor(documentId, initialType).then(
      (loaded) => active && dispatch({ kind: "loaded", ...loaded }),
      (failure: unknown) =>
        active && dispatch({ kind: "failed", message: failureMessage(failure) }),
    );
    return () => {
      active = false;
    };
  }, [documentId, initialType]);

  const edit = useCallback((change: DocumentEdit) => dispatch({ kind: "edit", edit: change }), []);

  /** Runs the save core on the document as it is now; null when it failed (the notice says why). */
  async function saveNow(): Promise<Document | null> {
    const now = current.current;
    if (now.phase !== "ready") return null;
    try {
      const saved = await saveCore(now.document);
      if (mounted()) dispatch({ kind: "replace", document: saved });
      return saved;
    } catch (failure) {
      if (mounted()) showNotice("error", failureMessage(failure));
      return null;
    }
  }

  async function save() {
    setSaving(true);
    const saved = await saveNow();
    if (!mounted()) return;
    setSaving(false);
    if (saved) {
      showNotice("success", "Documento guardado correctamente");
      onSaved(saved);
    }
  }

  async function saveAndPreview() {
    setPreviewSaving(true);
    const saved = await saveNow();
    if (!mounted()) return;
    setPreviewSaving(false);
    if (saved) setPreviewOpen(true);
  }

  function print() {
    setTimeout(printDocument, 50);
  }

  async function download() {
    const page = previewRef.current;
    const now = current.current;
    if (!page || now.phase !== "ready") return;
    setExporting(true);
    try {
      const outcome = await exportPdf(page, pdfFileName(now.document.number));
      if (mounted() && outcome.kind === "written")
        showNotice("success", `PDF guardado:\n${outcome.path}`);
    } catch (failure) {
      if (mounted())
        showNotice(
          "error",
          `${failureMessage(failure)}\n\nAlternativa: pulsa «Imprimir» → PDF → Guardar como PDF.`,
        );
    }
    if (mounted()) setExporting(false);
  }

  return {
    state,
    edit,
    saving,
    previewSaving,
    exporting,
    previewOpen,
    previewRef,
    save,
    saveAndPreview,
    print,
    download,
    closePreview: () => setPreviewOpen(false),
    cancel: onCancel,
  };
}
