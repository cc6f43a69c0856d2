import { useEffect, useState } from "react";
import { failureMessage } from "../../store/host";

/**
 * Reads something once, when the component appears: the value (`initial` until it arrives), whether
 * it is still being read, and the failure's message. An answer that arrives after the component
 * left is dropped. `load` must keep its identity between renderings (a module function).
 */
export function useLoaded<T>(load: () => Promise<T>, initial: T | (() => T)) {
  const [value, setValue] = useState<T>(initial);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let active = true;
    load().then(
      (loaded) => {
        if (!active) return;
        setValue(loaded);
        setLoading(false);
      },
      (failure: unknown) => {
        if (!active) return;
        setError(failureMessage(failure));
        setLoading(false);
      },
    );
    return () => {
      active = false;
    };
  }, [load]);

  return { value, setValue, loading, error, setError };
}
