import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ClientCard } from "./ClientCard";
import { ConvertedNote } from "./ConvertedNote";
import { DocumentCard } from "./DocumentCard";
import { isStored } from "./documentEdits";
import { EditorError, EditorLoading } from "./EditorPanels";
import { EditorHeader } from "./EditorHeader";
import { LinesCard } from "./LinesCard";
import { NotesCard } from "./NotesCard";
import { PaymentsCard } from "./PaymentsCard";
import { PreviewOverlay } from "./PreviewOverlay";
import { RecordActions } from "./RecordActions";
import { RecordPanel } from "./RecordPanel";
import { RectifyDialog } from "./RectifyDialog";
import { TotalsCard } from "./TotalsCard";
import { displayCurrencyCode, editorMoney } from "../../domain/money";
import { EinvoiceDialog } from "../../einvoice";
import { useNumberTaken } from "./useNumberTaken";
import { asIssued } from "../issuedParties";
import { isLocked } from "./editorState";
import { isSimplifiedRecord } from "../../domain/invoiceRecord";
import { useEditor, type EditorInputs } from "./useEditor";
import { useIssuedParties } from "./useIssuedParties";
import { Repeat } from "lucide-react";
import { RepeatDialog } from "../../recurring";
import { ICON, SECONDARY_BUTTON } from "./styles";

const FIRST_FIELD = "input:enabled, select:enabled, textarea:enabled";

/**
 * Writes or changes one quote or invoice. Its texts are always Spanish. Needs a NoticeProvider
 * above it: the notices of a save outlive the editor.
 */
export function DocumentEditor(inputs: EditorInputs) {
  const editor = useEditor(inputs);
  const { state } = editor;
  const currencyCode = displayCurrencyCode(
    state.phase === "ready" ? state.settings.currency_code : "",
  );
  const money = useMemo(() => editorMoney(currencyCode), [currencyCode]);
  const fields = useRef<HTMLDivElement>(null);
  const ready = state.phase === "ready";
  // A long document's lines arrive over the first frames; the client list's entries after them.
  const [linesDrawn, setLinesDrawn] = useState(false);
  const shown = state.phase === "ready" ? state.document : null;
  const numberTaken = useNumberTaken(
    shown?.type ?? "",
    shown?.number ?? "",
    shown?.id,
    state.phase === "ready" && !isLocked(state),
  );
  const onLinesDrawn = useCallback(() => setLinesDrawn(true), []);
  const issuedParties = useIssuedParties(ready ? state.records.alta : null);
  const [einvoicing, setEinvoicing] = useState(false);
  const [repeating, setRepeating] = useState(false);

  // Once the document is there, the keyboard starts on its first field.
  useEffect(() => {
    if (ready) fields.current?.querySelector<HTMLElement>(FIRST_FIELD)?.focus();
  }, [ready]);

  if (state.phase === "loading") return <EditorLoading />;
  if (state.phase === "error")
    return <EditorError message={state.message} onCancel={editor.cancel} />;

  const doc = state.document;
  const issued = isLocked(state);
  const cancelled = state.records.anulacion !== null;
  const isInvoice = doc.type === "invoice";
  // Only issuing makes an invoice final while invoices are registered; until then its page says so.
  const unissued = isInvoice && !issued && state.verifiable.enabled;
  // What counts as issued for an electronic invoice: a record, or sent or paid.
  const exportable =
    isInvoice &&
    doc.id !== undefined &&
    !cancelled &&
    (issued || doc.status === "sent" || doc.status === "paid");
  // An issued invoice prints with the issuer and the client it was issued with.
  const printed = issuedParties
    ? asIssued(doc, state.settings, issuedParties)
    : { document: doc, settings: state.settings };
  return (
    <div lang="es" className="space-y-6">
      <EditorHeader
        stored={isStored(doc)}
        locked={issued}
        saving={editor.saving}
        previewSaving={editor.previewSaving}
        sourceNumber={state.sourceNumber}
        previewButtonRef={editor.previewButtonRef}
        onCancel={editor.cancel}
        onPreview={editor.saveAndPreview}
        onSave={editor.save}
        recordActions={
          <>
            {isInvoice && isStored(doc) && (
              <button
                type="button"
                onClick={() => setRepeating(true)}
                className={`${SECONDARY_BUTTON} hover:bg-gray-50`}
              >
                <Repeat aria-hidden="true" className={ICON} />
                Repetir…
              </button>
            )}
            <RecordActions
              canIssue={unissued}
              canCorrect={isInvoice && issued && !cancelled}
              busy={editor.issuing.busy}
              saving={editor.saving || editor.previewSaving}
              onIssue={() => void editor.issuing.issue()}
              onCancelInvoice={() => void editor.issuing.cancel()}
              onRectify={editor.issuing.rectify}
              canExportEinvoice={exportable}
              onExportEinvoice={() => setEinvoicing(true)}
            />
          </>
        }
      />
      {doc.type === "quote" && doc.id !== undefined && (
        <ConvertedNote key={doc.id} quoteId={doc.id} onOpen={inputs.onOpenInvoice} />
      )}
      <RecordPanel
        records={state.records}
        rectifies={state.rectifies}
        rectification={doc.rectification}
      />
      <div className="grid grid-cols-1 items-start gap-6 lg:grid-cols-[minmax(0,1fr)_minmax(280px,320px)]">
        <div ref={fields} className="space-y-5">
          <DocumentCard
            document={doc}
            issued={issued}
            cancelled={cancelled}
            issueOnly={unissued}
            typeFixed={state.rectifies !== null}
            numberTaken={numberTaken}
            onEdit={editor.edit}
          />
          {/* An issued invoice's client, lines and notes are read-only. */}
          <fieldset disabled={issued} className="min-w-0 space-y-5">
            <ClientCard
              clientId={doc.client_id}
              clients={state.clients}
              entriesLater={!linesDrawn}
              issuedClient={issuedParties ? printed.document.client : undefined}
              onEdit={editor.edit}
            />
            <LinesCard
              items={doc.items}
              currencySymbol={doc.currency_symbol}
              money={money}
              onEdit={editor.edit}
              onAllDrawn={onLinesDrawn}
            />
            <NotesCard notes={doc.notes} onEdit={editor.edit} />
          </fieldset>
        </div>
        <div className="space-y-5">
          <TotalsCard
            document={doc}
            currencyCode={currencyCode}
            money={money}
            saving={editor.saving}
            locked={issued}
            onEdit={editor.edit}
            onSave={editor.save}
            onCancel={editor.cancel}
          />
          {isInvoice && isStored(doc) && (
            <PaymentsCard invoiceId={doc.id!} onChanged={editor.paymentsChanged} />
          )}
        </div>
      </div>
      {editor.previewOpen && (
        <PreviewOverlay
          document={printed.document}
          settings={printed.settings}
          logoUrl={state.logoUrl}
          payment={state.payment}
          record={state.records.alta}
          rectifies={state.rectifies}
          unissued={unissued}
          previewRef={editor.previewRef}
          exporting={editor.exporting}
          onPrint={editor.print}
          onDownload={editor.download}
          onClose={editor.closePreview}
          returnFocusTo={editor.previewButtonRef}
        />
      )}
      {editor.issuing.rectifying && (
        <RectifyDialog
          number={doc.number}
          issueDate={doc.issue_date}
          simplified={isSimplifiedRecord(state.records.alta)}
          base={doc.subtotal}
          tax={doc.tax_amount}
          onRectify={editor.issuing.startRectifying}
          onCancel={editor.issuing.closeRectify}
        />
      )}
      {einvoicing && doc.id !== undefined && (
        <EinvoiceDialog
          documentId={doc.id}
          number={doc.number}
          onClose={() => setEinvoicing(false)}
          language="es"
        />
      )}
      {repeating && doc.id !== undefined && (
        <RepeatDialog
          invoiceId={doc.id}
          number={doc.number}
          issueDate={doc.issue_date}
          onStarted={() => setRepeating(false)}
          onCancel={() => setRepeating(false)}
        />
      )}
      {editor.dialog}
    </div>
  );
}
