import { FilePlus, Plus } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Card } from "../../ui/components/Card";
import { ErrorBox } from "../../ui/components/ErrorBox";
import { PageHeader } from "../../ui/components/PageHeader";
import { Spinner } from "../../ui/components/Spinner";
import { useConfirm } from "../../ui/components/useConfirm";
import type { DocumentSummary, DocumentType } from "../../domain/document";
import { DocumentsTable } from "./DocumentsTable";
import { useDocumentList } from "./useDocumentList";

const BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-3.5 py-2.5 text-sm font-medium shadow-sm transition";

export interface DocumentListProps {
  onCreate: (type: DocumentType) => void;
  onEdit: (row: DocumentSummary) => void;
}

/** The documents list with its new-quote and new-invoice buttons. */
export function DocumentList({ onCreate, onEdit }: DocumentListProps) {
  const { t } = useTranslation();
  const { rows, loading, error, remove } = useDocumentList();
  const { confirm, dialog } = useConfirm();

  async function onDelete(row: DocumentSummary) {
    if (await confirm(t("documents.confirm_delete"), t("documents.delete"))) await remove(row.id);
  }

  let body;
  if (loading) {
    body = (
      <div className="flex items-center gap-2 px-5 py-12 text-sm text-gray-500">
        <Spinner />
        {t("common.loading")}
      </div>
    );
  } else if (rows.length === 0) {
    body = <p className="px-5 py-14 text-center text-sm text-gray-500">{t("documents.empty")}</p>;
  } else {
    body = <DocumentsTable rows={rows} onEdit={onEdit} onDelete={onDelete} />;
  }

  return (
    <div className="space-y-6">
      <PageHeader
        title={t("documents.title")}
        subtitle={t("documents.subtitle")}
        actions={
          <>
            <button
              type="button"
              onClick={() => onCreate("quote")}
              className={`${BUTTON} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
            >
              <FilePlus aria-hidden="true" className="h-4 w-4" />
              {t("documents.new_quote")}
            </button>
            <button
              type="button"
              onClick={() => onCreate("invoice")}
              className={`${BUTTON} bg-gray-900 text-white hover:bg-gray-800`}
            >
              <Plus aria-hidden="true" className="h-4 w-4" />
              {t("documents.new_invoice")}
            </button>
          </>
        }
      />
      {error !== null && <ErrorBox message={error} />}
      <Card className="overflow-hidden">{body}</Card>
      {dialog}
    </div>
  );
}
