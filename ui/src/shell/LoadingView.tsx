import { useTranslation } from "react-i18next";

/** The whole window while start-up runs. */
export function LoadingView() {
  const { t } = useTranslation();
  return (
    <div className="flex min-h-screen items-center justify-center bg-gray-50 text-sm text-gray-500">
      {t("common.loading")}
    </div>
  );
}
