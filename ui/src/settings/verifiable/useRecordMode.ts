import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../../bridge/host";
import { getRecordMode, setRecordMode, type RecordMode } from "../../bridge/verifiable";
import { useMounted } from "../../components/useMounted";
import type { Notice } from "../../components/useNotice";
import { NOTICE_MS } from "../useCompanyForm";

/** A refusal (the year's lock, a missing certificate) stays long enough to be read. */
const LONG_NOTICE_MS = 8000;

/**
 * "Modo de registro" and "Entorno": the stored mode, changed through the host. Choosing to send is
 * asked first; the host refuses sending without a certificate and the way back during the year's lock,
 * and its words show in the card's notice.
 */
export function useRecordMode(
  confirm: (message: string, confirmLabel: string) => Promise<boolean>,
  show: (notice: Notice, hideAfterMs?: number) => void,
) {
  const { t } = useTranslation();
  const isMounted = useMounted();
  const [mode, setMode] = useState<RecordMode | null>(null);
  const [saving, setSaving] = useState(false);

  const fail = useCallback(
    (failure: unknown) => show({ kind: "error", message: failureMessage(failure) }, LONG_NOTICE_MS),
    [show],
  );

  useEffect(() => {
    getRecordMode().then(
      (loaded) => isMounted() && setMode(loaded),
      (failure: unknown) => isMounted() && fail(failure),
    );
  }, [fail, isMounted]);

  const save = useCallback(
    async (next: RecordMode["mode"], environment: RecordMode["environment"], done: string) => {
      setSaving(true);
      try {
        const stored = await setRecordMode(next, environment);
        if (!isMounted()) return;
        setMode(stored);
        show({ kind: "success", message: done }, NOTICE_MS);
      } catch (failure) {
        if (isMounted()) fail(failure);
      } finally {
        if (isMounted()) setSaving(false);
      }
    },
    [fail, isMounted, show],
  );

  const chooseMode = useCallback(
    async (next: RecordMode["mode"]) => {
      if (!mode || next === mode.mode) return;
      if (
        next === "send" &&
        !(await confirm(t("verifiable.mode_confirm"), t("verifiable.mode_confirm_button")))
      )
        return;
      if (!isMounted()) return;
      await save(
        next,
        mode.environment,
        t(next === "send" ? "verifiable.mode_changed_send" : "verifiable.mode_changed_local"),
      );
    },
    [confirm, isMounted, mode, save, t],
  );

  const chooseEnvironment = useCallback(
    async (environment: RecordMode["environment"]) => {
      if (!mode || environment === mode.environment) return;
      const name = t(
        environment === "test"
          ? "verifiable.environment_test"
          : "verifiable.environment_production",
      );
      await save(
        mode.mode,
        environment,
        t("verifiable.environment_changed", { environment: name }),
      );
    },
    [mode, save, t],
  );

  return { mode, saving, chooseMode, chooseEnvironment };
}
