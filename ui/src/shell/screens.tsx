import type { ComponentType } from "react";
import { Dashboard } from "../dashboard/Dashboard";
import { DocumentsScreen } from "../documents/DocumentsScreen";
import { Placeholder } from "./Placeholder";
import type { Section } from "./sections";

/** What the shell gives every screen. Only the dashboard uses `onNavigate`. */
export interface ScreenProps {
  /** Switches the shell to another section, exactly as a sidebar click does. */
  onNavigate: (section: Section) => void;
}

/** The screen shown in the content area for each section. */
export const screens: Record<Section, ComponentType<ScreenProps>> = {
  dashboard: Dashboard,
  documents: DocumentsScreen,
  clients: () => <Placeholder titleKey="clients.title" />,
  settings: () => <Placeholder titleKey="settings.title" />,
};
