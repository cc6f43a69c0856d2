import { ArrowLeft, Plus, Trash2, UserPlus } from "lucide-react";
import { useEffect, useId, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { Card } from "../components/Card";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { Spinner } from "../components/Spinner";
import { useMounted } from "../components/useMounted";
import { todayLocal } from "../domain/dates";
import { formattingLocale } from "../i18n";
import { centsText, formatCents } from "./amounts";
import { DuplicateInvoiceError, getExpense, saveExpense } from "./expenses";
import {
  computedVat,
  draftFromExpense,
  draftTotals,
  emptyDraft,
  emptyLine,
  readDraft,
  type DraftProblem,
  type ExpenseDraft,
  type LineDraft,
} from "./expenseDraft";
import { CATEGORIES, VAT_RATES, type Category, type Supplier } from "./model";
import { ReceiptsCard } from "./ReceiptsCard";
import { SupplierDialog } from "./SupplierDialog";
import { saveSupplier, searchSuppliers, type SupplierEdit } from "./suppliers";
import type { ImportedExpense } from "./einvoiceImport";
import { useReceiptEdits } from "./useReceiptEdits";
import { LABEL_CLASS, LabelledField } from "../components/LabelledField";

const LABEL = LABEL_CLASS.compact;
const BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-3.5 py-2.5 text-sm font-medium shadow-sm transition";

export interface ExpenseEditorProps {
  /** The stored expense to change; null for a new one. */
  expenseId: number | null;
  /** A new expense filled from a received e-invoice, to check and save. */
  imported?: ImportedExpense;
  onClose: () => void;
}

/**
 * "Nuevo gasto" or a stored expense: supplier, invoice number, days, category, concept, the
 * withholding and the lines with their VAT; the VAT of a line is computed from its base and rate and
 * may be set a cent apart for the supplier's rounding. Nothing is stored before "Guardar gasto";
 * "Cancelar" drops the edits.
 */
export function ExpenseEditor({ expenseId, imported, onClose }: ExpenseEditorProps) {
  const { t, i18n } = useTranslation();
  const locale = formattingLocale(i18n.language);
  const decimalComma = (1.5).toLocaleString(locale).includes(",");
  const id = useId();
  const mounted = useMounted();
  const [draft, setDraft] = useState<ExpenseDraft | null>(null);
  const [suppliers, setSuppliers] = useState<Supplier[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [addingSupplier, setAddingSupplier] = useState(false);
  const receipts = useReceiptEdits(expenseId, imported?.receipt ?? null);
  const [newSupplier, setNewSupplier] = useState<SupplierEdit | null>(
    imported?.newSupplier ?? null,
  );

  useEffect(() => {
    Promise.all([searchSuppliers(""), expenseId === null ? null : getExpense(expenseId)]).then(
      ([choices, stored]) => {
        if (!mounted()) return;
        setSuppliers(choices);
        if (expenseId !== null && stored === null) setError(t("expenses.gone"));
        else if (stored) setDraft(draftFromExpense(stored, decimalComma));
        else setDraft(imported?.draft ?? emptyDraft(todayLocal()));
      },
      (failure: unknown) => mounted() && setError(failureMessage(failure)),
    );
  }, [expenseId, imported, mounted, t, decimalComma]);

  const describe = (problem: DraftProblem) =>
    t(problem.key, {
      line: problem.line,
      field: problem.field && t(problem.field),
      computed: problem.computed === undefined ? "" : formatCents(problem.computed, locale),
    });

  async function save() {
    if (!draft) return;
    const read = readDraft(draft);
    if ("problem" in read) {
      setError(describe(read.problem));
      return;
    }
    setError(null);
    setSaving(true);
    let savedId: number | null = null;
    try {
      let expense = read.expense;
      if (newSupplier !== null && expense.supplier_id === null) {
        // The imported invoice's seller: stored first, and chosen from then on.
        const created = await saveSupplier(null, newSupplier);
        if (mounted()) {
          setNewSupplier(null);
          setSuppliers((current) => [...current, created]);
          setDraft((current) => current && { ...current, supplierId: created.id });
        }
        expense = { ...expense, supplier_id: created.id };
      }
      savedId = await saveExpense(expense);
      await receipts.commit(savedId);
      if (mounted()) onClose();
    } catch (failure) {
      if (!mounted()) return;
      if (savedId !== null) {
        // The expense is stored; a second save changes it and stores the receipts still pending.
        const stored = savedId;
        setDraft((current) => current && { ...current, id: stored });
        setError(t("expenses.receipts.not_stored", { message: failureMessage(failure) }));
        setSaving(false);
        return;
      }
      setError(
        failure instanceof DuplicateInvoiceError
          ? t("expenses.duplicate", { number: failure.invoiceNumber })
          : failureMessage(failure),
      );
      setSaving(false);
    }
  }

  const header = (
    <PageHeader
      title={t(expenseId === null ? "expenses.new" : "expenses.edit_title")}
      actions={
        <>
          <button
            type="button"
            onClick={onClose}
            className={`${BUTTON} border border-gray-200 bg-white text-gray-700 hover:bg-gray-50`}
          >
            <ArrowLeft aria-hidden="true" className="h-4 w-4" />
            {t("common.cancel")}
          </button>
          <button
            type="button"
            disabled={draft === null || saving}
            onClick={() => void save()}
            className={`${BUTTON} bg-gray-900 text-white hover:bg-gray-800 disabled:opacity-60`}
          >
            {saving && <Spinner />}
            {t("expenses.save")}
          </button>
        </>
      }
    />
  );

  if (draft === null) {
    return (
      <div className="space-y-6">
        {header}
        {error !== null ? (
          <ErrorBox message={error} />
        ) : (
          <div className="flex items-center gap-2 text-sm text-gray-500">
            <Spinner />
            {t("common.loading")}
          </div>
        )}
      </div>
    );
  }

  const change = (patch: Partial<ExpenseDraft>) =>
    setDraft((current) => current && { ...current, ...patch });
  const changeLine = (key: number, patch: Partial<LineDraft>) =>
    setDraft(
      (current) =>
        current && {
          ...current,
          lines: current.lines.map((line) => (line.key === key ? { ...line, ...patch } : line)),
        },
    );
  const totals = draftTotals(draft);

  const field = (name: string, label: string, control: ReactNode, hint?: string) => (
    <LabelledField id={`${id}-${name}`} label={label} look="compact" hint={hint}>
      {control}
    </LabelledField>
  );

  return (
    <div className="space-y-6">
      {header}
      {error !== null && <ErrorBox message={error} />}
      <Card className="grid grid-cols-1 gap-4 p-6 sm:grid-cols-3">
        {field(
          "supplier",
          t("expenses.supplier"),
          <div className="flex gap-2">
            <select
              id={`${id}-supplier`}
              className="field"
              value={draft.supplierId ?? (newSupplier !== null ? "new" : "")}
              onChange={(event) => {
                const value = event.target.value;
                if (value !== "new") setNewSupplier(null);
                change({ supplierId: value === "" || value === "new" ? null : Number(value) });
              }}
            >
              <option value="">{t("expenses.no_supplier")}</option>
              {newSupplier !== null && (
                <option value="new">
                  {t("expenses.import.new_supplier", {
                    name: newSupplier.name,
                    tax_id: newSupplier.tax_id,
                  })}
                </option>
              )}
              {suppliers.map((supplier) => (
                <option key={supplier.id} value={supplier.id}>
                  {supplier.tax_id ? `${supplier.name} · ${supplier.tax_id}` : supplier.name}
                </option>
              ))}
            </select>
            <button
              type="button"
              aria-label={t("suppliers.new")}
              title={t("suppliers.new")}
              onClick={() => setAddingSupplier(true)}
              className="inline-flex shrink-0 items-center rounded-lg border border-gray-200 px-2.5 text-gray-600 hover:bg-gray-50"
            >
              <UserPlus aria-hidden="true" className="h-4 w-4" />
            </button>
          </div>,
        )}
        {field(
          "number",
          t("expenses.invoice_number"),
          <input
            id={`${id}-number`}
            className="field"
            aria-describedby={`${id}-number-hint`}
            value={draft.invoiceNumber}
            onChange={(event) => change({ invoiceNumber: event.target.value })}
          />,
          t("expenses.invoice_number_hint"),
        )}
        {field(
          "category",
          t("expenses.category"),
          <select
            id={`${id}-category`}
            className="field"
            value={draft.category}
            onChange={(event) => change({ category: event.target.value as Category })}
          >
            {CATEGORIES.map((category) => (
              <option key={category} value={category}>
                {t(`expenses.categories.${category}`)}
              </option>
            ))}
          </select>,
        )}
        {(
          [
            ["issued", "expenses.issue_date", "issueDate"],
            ["registered", "expenses.registered_date", "registeredDate"],
            ["paid", "expenses.paid_date", "paidDate"],
          ] as const
        ).map(([name, label, key]) => (
          <div key={name}>
            {field(
              name,
              t(label),
              <input
                id={`${id}-${name}`}
                type="date"
                className="field"
                value={draft[key]}
                onChange={(event) => change({ [key]: event.target.value })}
              />,
            )}
          </div>
        ))}
        <div className="sm:col-span-2">
          {field(
            "concept",
            t("expenses.concept"),
            <input
              id={`${id}-concept`}
              className="field"
              value={draft.concept}
              onChange={(event) => change({ concept: event.target.value })}
            />,
          )}
        </div>
        {field(
          "irpf",
          t("expenses.irpf"),
          <input
            id={`${id}-irpf`}
            inputMode="decimal"
            className="field"
            value={draft.irpfRate}
            onChange={(event) => change({ irpfRate: event.target.value })}
          />,
        )}
      </Card>

      <Card className="p-6">
        <h2 className="mb-3 text-sm font-semibold text-gray-900">{t("expenses.lines")}</h2>
        <datalist id={`${id}-rates`}>
          {VAT_RATES.map((rate) => (
            <option key={rate} value={rate} />
          ))}
        </datalist>
        <div className="space-y-3">
          {draft.lines.map((line, index) => {
            const computed = computedVat(line);
            const lineName = t("expenses.line", { number: index + 1 });
            return (
              <fieldset
                key={line.key}
                className="grid grid-cols-2 items-end gap-3 sm:grid-cols-[repeat(4,minmax(0,1fr))_auto]"
              >
                <legend className="sr-only">{lineName}</legend>
                <label className="min-w-0">
                  <span className={LABEL}>{t("expenses.base")}</span>
                  <input
                    inputMode="decimal"
                    className="field text-right"
                    value={line.base}
                    onChange={(event) =>
                      changeLine(line.key, { base: event.target.value, vat: null })
                    }
                  />
                </label>
                <label className="min-w-0">
                  <span className={LABEL}>{t("expenses.vat_rate")}</span>
                  <input
                    inputMode="decimal"
                    list={`${id}-rates`}
                    className="field text-right"
                    value={line.rate}
                    onChange={(event) =>
                      changeLine(line.key, { rate: event.target.value, vat: null })
                    }
                  />
                </label>
                <label className="min-w-0">
                  <span className={LABEL}>{t("expenses.vat")}</span>
                  <input
                    inputMode="decimal"
                    className="field text-right"
                    value={line.vat ?? (computed === null ? "" : centsText(computed, decimalComma))}
                    onChange={(event) => changeLine(line.key, { vat: event.target.value })}
                  />
                </label>
                <label className="min-w-0">
                  <span className={LABEL}>{t("expenses.deductible")}</span>
                  <input
                    inputMode="decimal"
                    className="field text-right"
                    value={line.deductible}
                    onChange={(event) => changeLine(line.key, { deductible: event.target.value })}
                  />
                </label>
                <button
                  type="button"
                  aria-label={t("expenses.remove_line", { number: index + 1 })}
                  disabled={draft.lines.length === 1}
                  onClick={() => change({ lines: draft.lines.filter((other) => other !== line) })}
                  className="inline-flex h-10 w-10 items-center justify-center rounded-lg text-gray-500 hover:bg-gray-100 disabled:opacity-40"
                >
                  <Trash2 aria-hidden="true" className="h-4 w-4" />
                </button>
              </fieldset>
            );
          })}
        </div>
        <button
          type="button"
          onClick={() => change({ lines: [...draft.lines, emptyLine(draft.lines.at(-1)?.rate)] })}
          className="mt-4 inline-flex items-center gap-2 rounded-lg border border-gray-200 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50"
        >
          <Plus aria-hidden="true" className="h-4 w-4" />
          {t("expenses.add_line")}
        </button>
        <dl className="mt-6 ml-auto grid max-w-xs grid-cols-2 gap-y-1.5 text-sm">
          <dt className="text-gray-500">{t("expenses.base")}</dt>
          <dd className="text-right tabular-nums">{formatCents(totals.base, locale)}</dd>
          <dt className="text-gray-500">{t("expenses.vat")}</dt>
          <dd className="text-right tabular-nums">{formatCents(totals.vat, locale)}</dd>
          <dt className="text-gray-500">{t("expenses.irpf_amount")}</dt>
          <dd className="text-right tabular-nums">−{formatCents(totals.irpf, locale)}</dd>
          <dt className="font-semibold text-gray-900">{t("expenses.total")}</dt>
          <dd className="text-right font-semibold tabular-nums">
            {formatCents(totals.total, locale)}
          </dd>
        </dl>
      </Card>
      <ReceiptsCard edits={receipts} locale={locale} />
      {addingSupplier && (
        <SupplierDialog
          supplier={null}
          onCancel={() => setAddingSupplier(false)}
          onSaved={(saved) => {
            setAddingSupplier(false);
            setSuppliers((current) =>
              [...current, saved].sort((a, b) => a.name.localeCompare(b.name, locale)),
            );
            change({ supplierId: saved.id });
          }}
        />
      )}
    </div>
  );
}
