import { FileInput, Plus } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { todayLocal } from "../domain/dates";
import { formattingLocale } from "../i18n";
import { chooseEinvoice, type ImportedExpense } from "./einvoiceImport";
import { ExpenseEditor } from "./ExpenseEditor";
import { ExpenseList } from "./ExpenseList";
import { NO_EXPENSE_FILTERS, type ExpenseFilters } from "./findExpenses";
import { SupplierDirectory } from "./SupplierDirectory";

type Tab = "expenses" | "suppliers";

const TAB =
  "rounded-md px-3.5 py-1.5 text-sm font-medium transition aria-pressed:bg-white aria-pressed:text-gray-900 aria-pressed:shadow-sm";

/**
 * The expenses section: the list of expenses (or the editor of one) and, beside it, the suppliers.
 * The list keeps its filters while an expense is edited.
 */
export function ExpensesScreen() {
  const { t, i18n } = useTranslation();
  const [tab, setTab] = useState<Tab>("expenses");
  const [editing, setEditing] = useState<number | "new" | null>(null);
  const [imported, setImported] = useState<ImportedExpense | undefined>();
  const [importError, setImportError] = useState<string | null>(null);
  const [filters, setFilters] = useState<ExpenseFilters>(NO_EXPENSE_FILTERS);

  async function importInvoice() {
    setImportError(null);
    const decimalComma = (1.5).toLocaleString(formattingLocale(i18n.language)).includes(",");
    try {
      const read = await chooseEinvoice(
        t("expenses.import.action"),
        t("expenses.import.file_type"),
        todayLocal(),
        decimalComma,
      );
      if (!read) return;
      setImported(read);
      setEditing("new");
    } catch (failure) {
      setImportError(t("expenses.import.failed", { message: failureMessage(failure) }));
    }
  }

  if (editing !== null) {
    return (
      <ExpenseEditor
        expenseId={editing === "new" ? null : editing}
        imported={editing === "new" ? imported : undefined}
        onClose={() => {
          setEditing(null);
          setImported(undefined);
        }}
      />
    );
  }

  return (
    <div className="space-y-6">
      <PageHeader
        title={t("expenses.title")}
        subtitle={t("expenses.subtitle")}
        actions={
          tab === "expenses" && (
            <>
              <button
                type="button"
                onClick={() => void importInvoice()}
                className="inline-flex items-center gap-2 rounded-lg border border-gray-200 bg-white px-3.5 py-2.5 text-sm font-medium text-gray-700 shadow-sm transition hover:bg-gray-50"
              >
                <FileInput aria-hidden="true" className="h-4 w-4" />
                {t("expenses.import.action")}
              </button>
              <button
                type="button"
                onClick={() => {
                  setImported(undefined);
                  setEditing("new");
                }}
                className="inline-flex items-center gap-2 rounded-lg bg-gray-900 px-3.5 py-2.5 text-sm font-medium text-white shadow-sm transition hover:bg-gray-800"
              >
                <Plus aria-hidden="true" className="h-4 w-4" />
                {t("expenses.new")}
              </button>
            </>
          )
        }
      />
      {importError !== null && <ErrorBox message={importError} />}
      <div
        role="group"
        aria-label={t("expenses.tabs")}
        className="inline-flex gap-1 rounded-lg bg-gray-100 p-1 text-gray-600"
      >
        {(["expenses", "suppliers"] as const).map((id) => (
          <button
            key={id}
            type="button"
            aria-pressed={tab === id}
            onClick={() => setTab(id)}
            className={TAB}
          >
            {t(id === "expenses" ? "expenses.tab_expenses" : "expenses.tab_suppliers")}
          </button>
        ))}
      </div>
      {tab === "expenses" ? (
        <ExpenseList
          filters={filters}
          onFiltersChange={setFilters}
          onEdit={(row) => setEditing(row.id)}
        />
      ) : (
        <SupplierDirectory />
      )}
    </div>
  );
}
