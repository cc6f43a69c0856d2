import { useEffect, useState } from "react";
import { screens } from "./shell/screens";
import type { Section } from "./ui/navigation";
import { HostRequired } from "./shell/HostRequired";
import { InitFailure } from "./shell/InitFailure";
import { LoadingView } from "./shell/LoadingView";
import { Shell } from "./shell/Shell";
import { runStartup } from "./shell/startup";
import { failureMessage, isInHost } from "./store/host";

/** The page's root: host check, start-up, then the navigation shell on the overview. */
export function App() {
  const inHost = isInHost();
  const [section, setSection] = useState<Section>("dashboard");
  const [initError, setInitError] = useState<string | null>(null);
  const [ready, setReady] = useState(false);

  useEffect(() => {
    if (!inHost) return;
    let shown = true;
    runStartup().then(
      () => shown && setReady(true),
      (failure: unknown) => shown && setInitError(failureMessage(failure)),
    );
    return () => {
      shown = false;
    };
  }, [inHost]);

  if (!inHost) return <HostRequired />;
  if (initError !== null) return <InitFailure message={initError} />;
  if (!ready) return <LoadingView />;

  const Screen = screens[section];
  return (
    <Shell section={section} onSectionChange={setSection}>
      <Screen key={section} onNavigate={setSection} />
    </Shell>
  );
}
