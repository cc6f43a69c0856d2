import { useCallback, useEffect, useState } from "react";
import type { TFunction } from "i18next";
import { useTranslation } from "react-i18next";
import { saveFileDialog } from "../../bridge/commands";
import { failureMessage } from "../../bridge/host";
import {
  exportInvoiceRecords,
  getVerifiableSettings,
  setVerifiableSettings,
  verifyInvoiceRecords,
} from "../../bridge/verifiable";
import type { VerifiableSettings } from "../../domain/invoiceRecord";
import { todayLocal } from "../../domain/dates";
import { useMounted } from "../../components/useMounted";
import { useNotice, type Notice } from "../../components/useNotice";
import { NOTICE_MS } from "../useCompanyForm";
import { defaultExportPeriod, isPeriod, suggestedRecordsName } from "./exportPeriod";

export type VerifiableTask = "switch" | "verify" | "export";

const REASONS = {
  previous_hash: "verifiable.reason_previous_hash",
  hash_input: "verifiable.reason_hash_input",
  hash: "verifiable.reason_hash",
  anchor: "verifiable.reason_anchor",
  time_order: "verifiable.reason_time_order",
} as const;

/** The verifier's reason code in words; a code this page does not know is shown as it is. */
function brokenReason(code: string, t: TFunction): string {
  return code in REASONS ? t(REASONS[code as keyof typeof REASONS]) : code;
}

/** A failure or a long answer stays longer than the usual notice. */
const LONG_NOTICE_MS = 8000;

/**
 * The verifiable-invoices card's state: the switch (each change asked first), the verifier and the
 * export of a period's records. Every answer shows in the card's notice.
 */
export function useVerifiable(
  confirm: (message: string, confirmLabel: string) => Promise<boolean>,
) {
  const { t } = useTranslation();
  const isMounted = useMounted();
  const { notice, show, clear: clearNotice } = useNotice();
  const [settings, setSettings] = useState<VerifiableSettings | null>(null);
  const [busy, setBusy] = useState<VerifiableTask | null>(null);
  const [period, setPeriod] = useState(() => defaultExportPeriod(todayLocal()));

  const fail = useCallback(
    (failure: unknown) => show({ kind: "error", message: failureMessage(failure) }, LONG_NOTICE_MS),
    [show],
  );

  useEffect(() => {
    getVerifiableSettings().then(
      (loaded) => isMounted() && setSettings(loaded),
      (failure: unknown) => isMounted() && fail(failure),
    );
  }, [fail, isMounted]);

  const run = useCallback(
    async (task: VerifiableTask, work: () => Promise<Notice | null>) => {
      setBusy(task);
      try {
        const done = await work();
        if (done && isMounted()) show(done, done.kind === "error" ? LONG_NOTICE_MS : NOTICE_MS);
      } catch (failure) {
        if (isMounted()) fail(failure);
      } finally {
        if (isMounted()) setBusy(null);
      }
    },
    [fail, isMounted, show],
  );

  const toggle = useCallback(async () => {
    if (!settings) return;
    const turnOn = !settings.enabled;
    const accepted = await confirm(
      t(turnOn ? "verifiable.confirm_on" : "verifiable.confirm_off"),
      t(turnOn ? "verifiable.confirm_on_button" : "verifiable.confirm_off_button"),
    );
    if (!accepted || !isMounted()) return;
    await run("switch", async () => {
      const stored = await setVerifiableSettings(turnOn);
      if (!isMounted()) return null;
      setSettings(stored);
      return {
        kind: "success",
        message: t(stored.enabled ? "verifiable.turned_on" : "verifiable.turned_off"),
      };
    });
  }, [confirm, isMounted, run, settings, t]);

  const verify = useCallback(
    () =>
      run("verify", async () => {
        const check = await verifyInvoiceRecords();
        if (check.ok || !check.broken)
          return {
            kind: "success",
            message: t("verifiable.verify_ok", { count: check.checked }),
          };
        return {
          kind: "error",
          message: t("verifiable.verify_broken", {
            ...check.broken,
            reason: brokenReason(check.broken.reason, t),
          }),
        };
      }),
    [run, t],
  );

  const exportRecords = useCallback(
    () =>
      run("export", async () => {
        const { from, to } = period;
        if (!isPeriod(from, to))
          return { kind: "error", message: t("verifiable.export_bad_period") };
        const path = await saveFileDialog({
          title: t("verifiable.export"),
          defaultPath: suggestedRecordsName(from, to),
          filters: [{ name: t("verifiable.export_file_type"), extensions: ["xml"] }],
        });
        if (!path) return null;
        const written = await exportInvoiceRecords(from, to, path);
        const files = written.files.join(", ");
        if (written.records === 0)
          return { kind: "success", message: t("verifiable.export_empty") };
        return {
          kind: "success",
          message: t("verifiable.exported", { count: written.records, files }),
        };
      }),
    [period, run, t],
  );

  return {
    settings,
    busy,
    notice,
    show,
    clearNotice,
    period,
    setPeriod,
    toggle,
    verify,
    exportRecords,
  };
}
