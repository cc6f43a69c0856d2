import type { ComponentType } from "react";
import { ClientsScreen } from "../clients";
import { Dashboard } from "../dashboard";
import { DocumentsScreen } from "../documents";
import { SettingsScreen } from "../settings";
import type { ScreenProps, Section } from "../ui/navigation";

/** The screen shown in the content area for each section. */
export const screens: Record<Section, ComponentType<ScreenProps>> = {
  dashboard: Dashboard,
  documents: DocumentsScreen,
  clients: ClientsScreen,
  settings: SettingsScreen,
};
