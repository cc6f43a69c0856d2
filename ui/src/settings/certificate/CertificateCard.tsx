import { FileKey, KeyRound, Trash2, Upload } from "lucide-react";
import { useTranslation } from "react-i18next";
import { NoticeArea } from "../../components/NoticeArea";
import { Spinner } from "../../components/Spinner";
import { useConfirm } from "../../components/useConfirm";
import { formatShortDate } from "../../domain/dates";
import { SettingsCard } from "../SettingsCard";
import { fileName } from "./certificateFile";
import { PasswordDialog } from "./PasswordDialog";
import { useCertificate } from "./useCertificate";

const BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-4 py-2.5 text-sm font-medium transition disabled:cursor-not-allowed disabled:opacity-60";
const PRIMARY = `${BUTTON} bg-gray-900 text-white shadow-sm hover:bg-gray-800`;
const SECONDARY = `${BUTTON} border border-gray-200 bg-white text-gray-800 hover:border-gray-300 hover:bg-gray-50`;

/**
 * "Certificado electrónico": import a PKCS#12 file with its password, see whose it is and until when
 * it is valid, give its password for this session where the desktop keeps none, remove it.
 */
export function CertificateCard() {
  const { t, i18n } = useTranslation();
  const { confirm, dialog } = useConfirm();
  const card = useCertificate(confirm);
  const { stored } = card;

  return (
    <SettingsCard
      Icon={FileKey}
      tileClassName="bg-amber-50 text-amber-700"
      title={t("certificate.title")}
      hint={t("certificate.hint")}
    >
      {stored === undefined ? (
        <div className="flex items-center gap-2 text-sm text-gray-500">
          <Spinner />
          {t("common.loading")}
        </div>
      ) : stored === null ? (
        <p className="text-sm text-gray-500">{t("certificate.none")}</p>
      ) : (
        <div className="flex flex-col gap-2">
          <dl className="grid grid-cols-[max-content_1fr] gap-x-4 gap-y-1 text-sm">
            {(
              [
                ["certificate.holder", stored.holder],
                ["certificate.tax_id", stored.tax_id],
                ["certificate.issuer", stored.issuer],
                [
                  "certificate.expires",
                  formatShortDate(stored.not_after.slice(0, 10), i18n.language),
                ],
              ] as const
            ).map(([label, value]) => (
              <div key={label} className="contents">
                <dt className="text-gray-500">{t(label)}</dt>
                <dd className="break-all text-gray-900">{value}</dd>
              </div>
            ))}
          </dl>
          {stored.representative && (
            <p className="text-sm text-gray-600">{t("certificate.acts_as_representative")}</p>
          )}
          {!stored.password_available && (
            <p className="text-sm text-amber-800">{t("certificate.password_missing")}</p>
          )}
        </div>
      )}
      <div className="mt-5 flex flex-wrap gap-3">
        <button type="button" className={PRIMARY} onClick={() => void card.startImport()}>
          <Upload aria-hidden="true" className="h-4 w-4" />
          {t("certificate.import")}
        </button>
        {stored && !stored.password_available && (
          <button type="button" className={SECONDARY} onClick={card.askPassword}>
            <KeyRound aria-hidden="true" className="h-4 w-4" />
            {t("certificate.supply_password")}
          </button>
        )}
        {stored && (
          <button type="button" className={SECONDARY} onClick={() => void card.remove()}>
            <Trash2 aria-hidden="true" className="h-4 w-4" />
            {t("certificate.remove")}
          </button>
        )}
      </div>
      {card.request && (
        <PasswordDialog
          title={
            card.request.kind === "import"
              ? fileName(card.request.path)
              : t("certificate.supply_password")
          }
          acceptLabel={t(
            card.request.kind === "import" ? "certificate.accept" : "certificate.unlock",
          )}
          representativeQuestion={card.question}
          onSubmit={card.submitPassword}
          onCancel={card.close}
        />
      )}
      {dialog}
      <NoticeArea notice={card.notice} onClose={card.clearNotice} />
    </SettingsCard>
  );
}
