import { FilePlus, FileText, Receipt, Users } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import type { ScreenProps } from "../components/navigation";
import { ErrorBox } from "../components/ErrorBox";
import { PageHeader } from "../components/PageHeader";
import { Spinner } from "../components/Spinner";
import { useLoaded } from "../components/useLoaded";
import { CertificateNotice } from "./CertificateNotice";
import { markFirstScreenDrawn } from "./firstDrawMark";
import { FirstSteps } from "./FirstSteps";
import { PendingSends } from "./PendingSends";
import { ReceivableFigures } from "./ReceivableFigures";
import { RecentDocuments } from "./RecentDocuments";
import {
  dropOverviewReadAhead,
  emptyOverview,
  loadOverview,
  overviewReadAhead,
} from "./loadOverview";
import { StatCard } from "./StatCard";

/**
 * The first screen: counters, the latest documents, a greeting, the notice of a certificate about to
 * expire, and, until the company's name and tax id are set, the first steps and a hint to fill in the
 * company.
 */
export function Dashboard({ onNavigate }: ScreenProps) {
  const { t } = useTranslation();
  // The figures read ahead at start-up are drawn at once, and only once: a later visit reads anew.
  const [readAhead] = useState(overviewReadAhead);
  useEffect(dropOverviewReadAhead, []);
  const {
    value: overview,
    loading,
    error,
  } = useLoaded(loadOverview, emptyOverview, readAhead ?? undefined);
  useEffect(() => {
    if (!loading) markFirstScreenDrawn();
  }, [loading]);

  const { companyName } = overview;
  return (
    <div className="space-y-8">
      <PageHeader
        title={t("dashboard.title")}
        subtitle={
          companyName
            ? t("dashboard.welcome_company", { name: companyName })
            : t("dashboard.subtitle")
        }
      />
      {error !== null && <ErrorBox message={error} />}
      <CertificateNotice onNavigate={onNavigate} />
      <PendingSends />
      {loading ? (
        <div className="flex items-center gap-2 text-sm text-gray-500">
          <Spinner />
          {t("common.loading")}
        </div>
      ) : (
        <>
          {(companyName === "" || overview.companyTaxId === "") && (
            <FirstSteps
              companyDone={false}
              clientDone={overview.clients > 0}
              invoiceDone={overview.invoices > 0}
              onNavigate={onNavigate}
            />
          )}
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
            <StatCard
              label={t("dashboard.stat_clients")}
              value={overview.clients}
              Icon={Users}
              onClick={() => onNavigate("clients")}
            />
            <StatCard
              label={t("dashboard.stat_quotes")}
              value={overview.quotes}
              Icon={FileText}
              onClick={() => onNavigate("documents")}
            />
            <StatCard
              label={t("dashboard.stat_invoices")}
              value={overview.invoices}
              Icon={Receipt}
              onClick={() => onNavigate("documents")}
            />
            <StatCard
              label={t("dashboard.stat_drafts")}
              value={overview.drafts}
              Icon={FilePlus}
              onClick={() => onNavigate("documents")}
            />
          </div>
          <RecentDocuments documents={overview.recent} onNavigate={onNavigate} />
          {companyName === "" && (
            <p className="text-sm text-gray-500">
              {t("dashboard.setup_hint")}{" "}
              <button
                type="button"
                onClick={() => onNavigate("settings")}
                className="font-medium text-gray-900 underline-offset-2 hover:underline"
              >
                {t("nav.settings")}
              </button>
            </p>
          )}
          <ReceivableFigures
            receivables={overview.receivables}
            currencySymbol={overview.currencySymbol}
            year={overview.today.slice(0, 4)}
            onOpenList={(filters) => onNavigate("documents", filters)}
          />
        </>
      )}
    </div>
  );
}
