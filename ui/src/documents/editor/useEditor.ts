import { useCallback, useEffect, useReducer, useRef } from "react";
import { failureMessage } from "../../bridge/host";
import { getClient } from "../../clients";
import { useConfirm } from "../../components/useConfirm";
import { useMounted } from "../../components/useMounted";
import { todayLocal } from "../../domain/dates";
import type { Document, DocumentType } from "../../domain/document";
import type { RectificationTerms } from "../../domain/invoiceTerms";
import { writeStatus } from "../documentLife";
import { useShowNotice } from "../notice/NoticeProvider";
import { applyEdit, type DocumentEdit } from "./documentEdits";
import { editorReducer, isLocked } from "./editorState";
import { openEditor, type EditorSource } from "./openEditor";
import { paidDayProblem } from "./paidDay";
import { useIssuing } from "./useIssuing";
import { usePreview } from "./usePreview";
import { useSaving } from "./useSaving";
import { useSeriesOrderCheck } from "./useSeriesOrderCheck";

export interface EditorInputs {
  documentId?: number | null;
  initialType?: DocumentType;
  /** When given (and no `documentId`), the editor opens on an unsaved copy of this document. */
  source?: EditorSource;
  onCancel: () => void;
  onSaved: (saved: Document) => void;
  /** Opens an unsaved rectifying invoice of the issued invoice with this id, corrected as chosen. */
  onRectify?: (documentId: number, terms: RectificationTerms) => void;
  /** Opens the stored invoice with this id (the one a quote was converted into). */
  onOpenInvoice?: (documentId: number) => void;
}

/**
 * The editor's data and operations: opening and edits here; saving, the preview and issuing in
 * hooks of their own. Results that arrive after the editor has gone are dropped.
 */
export function useEditor({
  documentId = null,
  initialType = "quote",
  source,
  onCancel,
  onSaved,
  onRectify,
}: EditorInputs) {
  const showNotice = useShowNotice();
  const { confirm, dialog } = useConfirm();
  const seriesOrderHolds = useSeriesOrderCheck(confirm);
  const [state, dispatch] = useReducer(editorReducer, { phase: "loading" });
  const mounted = useMounted();
  const current = useRef(state);
  current.current = state;
  const sourceId = source?.documentId ?? null;
  const asInvoice = source?.asInvoice ?? false;
  const rectifying = source?.rectifying ?? false;
  const rectification = source?.rectification;

  useEffect(() => {
    let active = true;
    const from =
      sourceId === null
        ? undefined
        : { documentId: sourceId, asInvoice, rectifying, rectification };
    openEditor(documentId, initialType, from).then(
      (loaded) => active && dispatch({ kind: "loaded", ...loaded }),
      (failure: unknown) =>
        active && dispatch({ kind: "failed", message: failureMessage(failure) }),
    );
    return () => {
      active = false;
    };
  }, [documentId, initialType, sourceId, asInvoice, rectifying, rectification]);

  const edit = useCallback(
    (change: DocumentEdit) => {
      dispatch({ kind: "edit", edit: change });
      const now = current.current;
      if (now.phase === "ready" && isLocked(now) && now.document.id !== undefined) {
        // An issued invoice's status is stored at once: its save button is off.
        const next = applyEdit(now.document, change, now);
        // A paid day before the issue date is not stored: the field says why.
        if (paidDayProblem({ ...next, paid_date: next.paid_date || todayLocal() }) !== null) return;
        const paidDay = next.status === "paid" ? next.paid_date || todayLocal() : null;
        writeStatus(now.document.id, next.status, paidDay).then(
          () => mounted() && showNotice("success", "Estado guardado"),
          (failure: unknown) => mounted() && showNotice("error", failureMessage(failure)),
        );
      }
      // The drop-down's entry holds only name, tax id and e-mail: the page needs the stored details.
      if (change.kind === "client" && change.clientId !== null) {
        getClient(change.clientId).then(
          (client) => client && mounted() && dispatch({ kind: "clientRead", client }),
          () => undefined, // The entry's details stay; saving reads the client again anyway.
        );
      }
    },
    [mounted, showNotice],
  );

  const preview = usePreview({ current, mounted, showNotice });
  const saving = useSaving({
    current,
    dispatch,
    mounted,
    showNotice,
    onSaved,
    openPreview: preview.openPreview,
    beforeSave: seriesOrderHolds,
  });
  const issuing = useIssuing({
    current,
    mounted,
    confirm,
    showNotice,
    saveNow: saving.saveNow,
    onRecords: (records) => dispatch({ kind: "records", records }),
    onReplace: (document) => dispatch({ kind: "replace", document }),
    onRectify,
  });

  return {
    state,
    edit,
    issuing,
    dialog,
    previewButtonRef: preview.previewButtonRef,
    saving: saving.saving,
    previewSaving: saving.previewSaving,
    exporting: preview.exporting,
    previewOpen: preview.previewOpen,
    previewRef: preview.previewRef,
    save: saving.save,
    saveAndPreview: saving.saveAndPreview,
    print: preview.print,
    download: preview.download,
    closePreview: preview.closePreview,
    cancel: onCancel,
    paymentsChanged: (status: string, paidDate: string | null) =>
      dispatch({ kind: "paid", status, paidDate }),
  };
}
