import type { DocumentFilters } from "../domain/documentFilters";

/** The app's sections: the shell shows one at a time and screens may ask it to switch. */
export type Section =
  | "dashboard"
  | "documents"
  | "clients"
  | "catalogue"
  | "recurring"
  | "expenses"
  | "settings"
  | "reports"
  | "records";

/** What the shell gives every screen. */
export interface ScreenProps {
  /**
   * Switches the shell to another section, exactly as a sidebar click does; the documents section
   * can be asked to open its list with filters set.
   */
  onNavigate: (section: Section, documentFilters?: DocumentFilters) => void;
  /** The filters the documents list opens with, when it was opened with some. */
  documentFilters?: DocumentFilters;
}
