import { useEffect, useState } from "react";
import { readOverviewAhead } from "./dashboard";
import type { DocumentFilters } from "./domain/documentFilters";
import { hasRestoreNote } from "./settings";
import { useSectionScreen } from "./shell/screens";
import type { Section } from "./components/navigation";
import { HostRequired } from "./shell/HostRequired";
import { InitFailure } from "./shell/InitFailure";
import { LoadingView, ScreenLoadFailure, ScreenLoading } from "./shell/LoadingView";
import { Shell } from "./shell/Shell";
import { runStartup } from "./shell/startup";
import { markStartStep } from "./shell/startMarks";
import { failureMessage, isInHost } from "./bridge/host";
import { checkChain } from "./records/chainHealth";
import { useRecurringGeneration } from "./recurring";

/** The page's root: host check, start-up, then the navigation shell on the overview. */
export function App() {
  const inHost = isInHost();
  // After a restore the reloaded page returns to the settings, where the backups card tells the outcome.
  const [firstSection] = useState<Section>(() => (hasRestoreNote() ? "settings" : "dashboard"));
  const [section, setSection] = useState<Section>(firstSection);
  const [documentFilters, setDocumentFilters] = useState<DocumentFilters | undefined>();
  const [initError, setInitError] = useState<string | null>(null);
  const [ready, setReady] = useState(false);
  const screen = useSectionScreen(section);
  // Recurring invoices' due drafts are made once the program has started, and daily while it runs.
  useRecurringGeneration(ready);

  useEffect(() => {
    if (!inHost) return;
    let shown = true;
    runStartup().then(
      async () => {
        markStartStep("started");
        // The records are checked at every start, and so after every restore (which reloads the page).
        void checkChain();
        // The overview's figures are read before the shell is shown, so that the first screen is
        // drawn once, whole, rather than first with a spinner in its place.
        if (firstSection === "dashboard") await readOverviewAhead();
        if (shown) setReady(true);
      },
      (failure: unknown) => shown && setInitError(failureMessage(failure)),
    );
    return () => {
      shown = false;
    };
  }, [inHost, firstSection]);

  if (!inHost) return <HostRequired />;
  if (initError !== null) return <InitFailure message={initError} />;
  if (!ready) return <LoadingView />;

  const navigate = (next: Section, filters?: DocumentFilters) => {
    setSection(next);
    setDocumentFilters(filters);
  };
  return (
    <Shell section={section} onSectionChange={navigate}>
      {screen.phase === "ready" ? (
        <screen.Screen key={section} onNavigate={navigate} documentFilters={documentFilters} />
      ) : screen.phase === "failed" ? (
        <ScreenLoadFailure message={screen.message} onRetry={screen.retry} />
      ) : (
        <ScreenLoading />
      )}
    </Shell>
  );
}
