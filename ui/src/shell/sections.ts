import {
  ChartColumn,
  FileText,
  LayoutDashboard,
  Package,
  Settings,
  Receipt,
  Repeat,
  Users,
  type LucideIcon,
} from "lucide-react";
import type { TranslationKey } from "../i18n";
import type { Section } from "../components/navigation";

/** The sidebar's sections, in their fixed order. */
export const SECTIONS: readonly { id: Section; labelKey: TranslationKey; Icon: LucideIcon }[] = [
  { id: "dashboard", labelKey: "nav.dashboard", Icon: LayoutDashboard },
  { id: "documents", labelKey: "nav.documents", Icon: FileText },
  { id: "clients", labelKey: "nav.clients", Icon: Users },
  { id: "catalogue", labelKey: "nav.catalogue", Icon: Package },
  { id: "recurring", labelKey: "nav.recurring", Icon: Repeat },
  { id: "expenses", labelKey: "nav.expenses", Icon: Receipt },
  { id: "settings", labelKey: "nav.settings", Icon: Settings },
  { id: "reports", labelKey: "nav.reports", Icon: ChartColumn },
];
