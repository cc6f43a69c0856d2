import { Save } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Spinner } from "../components/Spinner";
import { useConfirm } from "../components/useConfirm";
import { useFocusReturn } from "../components/useFocusReturn";
import { NoticeArea } from "../components/NoticeArea";
import { LogoCard } from "./LogoCard";
import { MainInfoCard } from "./MainInfoCard";
import { NumberingCard } from "./NumberingCard";
import { PaymentFields } from "./PaymentFields";
import { TaxCurrencyCard } from "./TaxCurrencyCard";
import { useCompanyForm } from "./useCompanyForm";

/** The company settings: three cards, the save button and the form's notice. */
export function CompanyForm() {
  const { t } = useTranslation();
  const { confirm, dialog } = useConfirm();
  const form = useCompanyForm(confirm);
  const holdForSave = useFocusReturn(form.saving);
  const holdForUpload = useFocusReturn(form.uploading);

  return (
    <div>
      {form.loading ? (
        <div className="flex items-center justify-center gap-2 py-20 text-sm text-gray-500">
          <Spinner className="h-5 w-5" />
          {t("settings.company.loading")}
        </div>
      ) : (
        <div className="flex flex-col gap-6">
          <MainInfoCard record={form.record} onChange={form.update}>
            <PaymentFields
              details={form.payment}
              onChange={form.updatePayment}
              dueDays={form.dueDays}
              onDueDaysChange={form.setDueDays}
            />
          </MainInfoCard>
          <TaxCurrencyCard record={form.record} onChange={form.update} />
          <NumberingCard record={form.record} onChange={form.update} />
          <LogoCard
            previewUrl={form.previewUrl}
            uploading={form.uploading}
            canUpload={form.recordRead}
            onUpload={() => {
              holdForUpload();
              void form.uploadLogo();
            }}
          />
          <div className="flex justify-end pb-4">
            <button
              type="button"
              onClick={() => {
                holdForSave();
                void form.save();
              }}
              disabled={form.saving || !form.recordRead}
              className="inline-flex items-center gap-2 rounded-lg bg-gray-900 px-5 py-2.5 text-sm font-semibold text-white shadow-sm transition hover:bg-gray-800 disabled:opacity-60"
            >
              {form.saving ? <Spinner /> : <Save aria-hidden="true" className="h-4 w-4" />}
              {t("settings.company.save")}
            </button>
          </div>
        </div>
      )}
      <NoticeArea notice={form.notice} onClose={form.clearNotice} />
      {dialog}
    </div>
  );
}
