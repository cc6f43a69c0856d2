import { Download, Printer } from "lucide-react";
import type { Ref } from "react";
import {
  NO_PRINT_CLASS,
  PRINT_CONTAINER_CLASS,
  PRINT_ROOT_ID,
  PrintableDocument,
} from "../../print";
import type { CompanySettings } from "../../domain/companySettings";
import { Spinner } from "../../ui/components/Spinner";
import type { Document } from "../../domain/document";

export interface PreviewOverlayProps {
  document: Document;
  settings: CompanySettings;
  logoUrl: string | null;
  previewRef: Ref<HTMLDivElement>;
  exporting: boolean;
  onPrint: () => void;
  onDownload: () => void;
  onClose: () => void;
}

const BAR_BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-3.5 py-2 text-sm font-medium transition disabled:opacity-60";

/** The saved document as its A4 page, over the editor, with print, download and close. */
export function PreviewOverlay({
  document: doc,
  settings,
  logoUrl,
  previewRef,
  exporting,
  onPrint,
  onDownload,
  onClose,
}: PreviewOverlayProps) {
  return (
    <div className="fixed inset-0 z-50 overflow-y-auto bg-gray-900/50 p-4 sm:p-8">
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Vista previa"
        className="mx-auto my-4 w-full max-w-[230mm] rounded-xl border border-gray-200 bg-gray-100 shadow-2xl"
      >
        <div
          className={`${NO_PRINT_CLASS} flex flex-wrap items-center justify-between gap-3 rounded-t-xl border-b border-gray-200 bg-white px-4 py-3 sm:px-5`}
        >
          <div>
            <div className="text-sm font-semibold text-gray-900">Vista previa</div>
            <div className="text-xs text-gray-500">
              {doc.number} · A4 — usa «Imprimir» para ver / guardar PDF
            </div>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <button
              type="button"
              onClick={onPrint}
              className={`${BAR_BUTTON} bg-gray-900 text-white hover:bg-gray-800`}
            >
              <Printer aria-hidden="true" className="h-4 w-4" />
              Imprimir / PDF
            </button>
            <button
              type="button"
              onClick={onDownload}
              disabled={exporting}
              className={`${BAR_BUTTON} border border-gray-200 bg-white text-gray-800`}
            >
              {exporting ? <Spinner /> : <Download aria-hidden="true" className="h-4 w-4" />}
              Descargar archivo
            </button>
            <button
              type="button"
              onClick={onClose}
              className={`${BAR_BUTTON} border border-gray-200 bg-white text-gray-700`}
            >
              Cerrar
            </button>
          </div>
        </div>
        <div className={`${PRINT_CONTAINER_CLASS} overflow-x-auto p-4 sm:p-6`}>
          <div id={PRINT_ROOT_ID} className="mx-auto w-fit shadow-md">
            <PrintableDocument
              document={doc}
              settings={settings}
              logoUrl={logoUrl}
              previewRef={previewRef}
            />
          </div>
        </div>
      </div>
    </div>
  );
}
