import { useTranslation } from "react-i18next";
import { AboutButton } from "../about";
import type { ScreenProps } from "../components/navigation";
import { PageHeader } from "../components/PageHeader";
import { BackupsCard } from "./backups/BackupsCard";
import { CertificateCard } from "./certificate/CertificateCard";
import { CompanyForm } from "./CompanyForm";
import { ContrastCard } from "./ContrastCard";
import { LanguageSwitcherCard } from "./LanguageSwitcherCard";
import { VerifiableCard } from "./verifiable/VerifiableCard";

/**
 * Company details, tax defaults, currency, logo, interface language, contrast, backups, the
 * electronic certificate, invoice records, and "Acerca de TALLIO Local".
 */
export function SettingsScreen({ onNavigate }: Partial<ScreenProps>) {
  const { t } = useTranslation();
  return (
    <div>
      <PageHeader title={t("settings.title")} subtitle={t("settings.subtitle")} />
      <div className="mt-8 flex flex-col gap-6">
        <CompanyForm />
        <LanguageSwitcherCard />
        <ContrastCard />
        <BackupsCard />
        <CertificateCard />
        <VerifiableCard onShowRecords={onNavigate && (() => onNavigate("records"))} />
        <div>
          <AboutButton className="inline-flex items-center gap-2 rounded-lg border border-gray-200 bg-white px-4 py-2.5 text-sm font-medium text-gray-800 transition hover:border-gray-300 hover:bg-gray-50" />
        </div>
      </div>
    </div>
  );
}
