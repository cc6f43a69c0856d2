import { lazy, type ComponentType } from "react";
import { Dashboard } from "../dashboard";
import type { ScreenProps, Section } from "../ui/navigation";

// The overview is the first screen; every other section's code loads the first time it is shown,
// so that start-up reads, compiles and keeps only what the overview needs.
const DocumentsScreen = lazy(() =>
  import("../documents/DocumentsScreen").then(({ DocumentsScreen }) => ({
    default: DocumentsScreen,
  })),
);
const ClientsSection = lazy(() =>
  import("./ClientsSection").then(({ ClientsSection }) => ({ default: ClientsSection })),
);
const SettingsScreen = lazy(() =>
  import("../settings/SettingsScreen").then(({ SettingsScreen }) => ({ default: SettingsScreen })),
);
const ReportsScreen = lazy(() =>
  import("../reports/ReportsScreen").then(({ ReportsScreen }) => ({ default: ReportsScreen })),
);

/** The screen shown in the content area for each section. */
export const screens: Record<Section, ComponentType<ScreenProps>> = {
  dashboard: Dashboard,
  documents: DocumentsScreen,
  clients: ClientsSection,
  settings: SettingsScreen,
  reports: ReportsScreen,
};
