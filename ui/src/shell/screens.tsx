import { useEffect, useState, type ComponentType } from "react";
import { Dashboard } from "../dashboard";
import { failureMessage } from "../bridge/host";
import type { ScreenProps, Section } from "../components/navigation";

type Screen = ComponentType<ScreenProps>;

// The overview is the first screen; every other section's code loads the first time it is shown,
// so that start-up reads, compiles and keeps only what the overview needs.
const loaders: Record<Exclude<Section, "dashboard">, () => Promise<Screen>> = {
  documents: () => import("../documents/DocumentsScreen").then((module) => module.DocumentsScreen),
  clients: () => import("./ClientsSection").then((module) => module.ClientsSection),
  catalogue: () => import("../catalogue/CatalogueScreen").then((module) => module.CatalogueScreen),
  recurring: () => import("../recurring/RecurringScreen").then((module) => module.RecurringScreen),
  expenses: () => import("../expenses/ExpensesScreen").then((module) => module.ExpensesScreen),
  settings: () => import("../settings/SettingsScreen").then((module) => module.SettingsScreen),
  reports: () => import("../reports/ReportsScreen").then((module) => module.ReportsScreen),
  records: () => import("../records/RecordsScreen").then((module) => module.RecordsScreen),
};

const loaded = new Map<Section, Screen>([["dashboard", Dashboard]]);
const loading = new Map<Section, Promise<Screen>>();

function load(section: Exclude<Section, "dashboard">): Promise<Screen> {
  let pending = loading.get(section);
  if (!pending) {
    pending = loaders[section]().then((screen) => {
      loaded.set(section, screen);
      return screen;
    });
    // A failed load is tried again the next time the section is shown.
    pending.catch(() => loading.delete(section));
    loading.set(section, pending);
  }
  return pending;
}

/** A section's screen as far as its code has come: loading, ready, or failed with a way to retry. */
export type SectionScreen =
  | { phase: "loading" }
  | { phase: "ready"; Screen: Screen }
  | { phase: "failed"; message: string; retry: () => void };

/**
 * The screen of the section: loading while its code loads (the section is shown again once it has
 * loaded), or failed with the reason and a retry when the code could not be loaded. Once loaded, a
 * section's screen is drawn at once, with no loading step.
 */
export function useSectionScreen(section: Section): SectionScreen {
  const [, setLoads] = useState(0);
  const [failure, setFailure] = useState<{ section: Section; message: string } | null>(null);
  const [attempt, setAttempt] = useState(0);
  const screen = loaded.get(section) ?? null;
  useEffect(() => {
    if (screen !== null || section === "dashboard") return;
    let shown = true;
    load(section).then(
      () => shown && setLoads((count) => count + 1),
      (reason: unknown) => shown && setFailure({ section, message: failureMessage(reason) }),
    );
    return () => {
      shown = false;
    };
  }, [section, screen, attempt]);
  if (screen !== null) return { phase: "ready", Screen: screen };
  if (failure?.section === section)
    return {
      phase: "failed",
      message: failure.message,
      retry: () => {
        setFailure(null);
        setAttempt((count) => count + 1);
      },
    };
  return { phase: "loading" };
}
