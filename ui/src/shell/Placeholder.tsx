import { useTranslation } from "react-i18next";
import { PageHeader } from "../ui/components/PageHeader";

/** Stands in for a screen that is not built yet. */
export function Placeholder({ titleKey }: { titleKey: string }) {
  const { t } = useTranslation();
  return <PageHeader title={t(titleKey)} />;
}
