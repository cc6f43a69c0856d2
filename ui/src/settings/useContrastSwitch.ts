import { useCallback, useEffect, useState } from "react";
import { setContrastPref } from "../store/commands";
import { failureMessage } from "../store/host";
import { applyContrastChoice, highContrast, onContrastChange } from "../ui/contrast";
import { useMounted } from "../ui/components/useMounted";

export interface ContrastSwitch {
  /** Whether the high-contrast colours are on now (chosen, or asked for by the system). */
  on: boolean;
  busy: boolean;
  /** The host's message when the choice could not be kept; the colours then stay as they were. */
  error: string | null;
  toggle: () => Promise<void>;
}

/** The high-contrast switch: keeps the user's choice and applies it at once. */
export function useContrastSwitch(): ContrastSwitch {
  const mounted = useMounted();
  const [on, setOn] = useState(highContrast);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => onContrastChange(setOn), []);

  const toggle = useCallback(async () => {
    const next = highContrast() ? "standard" : "more";
    setBusy(true);
    setError(null);
    try {
      await setContrastPref(next);
      applyContrastChoice(next);
    } catch (failure) {
      if (mounted()) setError(failureMessage(failure));
    } finally {
      if (mounted()) setBusy(false);
    }
  }, [mounted]);

  return { on, busy, error, toggle };
}
