/** The app's sections: the shell shows one at a time and screens may ask it to switch. */
export type Section = "dashboard" | "documents" | "clients" | "settings";

/** What the shell gives every screen. Only the dashboard uses `onNavigate`. */
export interface ScreenProps {
  /** Switches the shell to another section, exactly as a sidebar click does. */
  onNavigate: (section: Section) => void;
}
