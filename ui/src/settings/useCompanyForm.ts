import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { copyLogoToAssets, getCompanySettings, saveCompanySettings } from "../bridge/commands";
import { failureMessage } from "../bridge/host";
import { useMounted } from "../components/useMounted";
import { defaultSettings, withDefaults, type CompanySettings } from "../domain/companySettings";
import type { PaymentDetails } from "../domain/paymentDetails";
import { storedLogoUrl } from "../bridge/logoUrl";
import { issuerChange } from "./issuerChange";
import { getPaymentDetails, noPaymentDetails, savePaymentDetails } from "../bridge/paymentDetails";
import { getDueDays, saveDueDays } from "../bridge/dueDays";
import { parseDueDays } from "../domain/dueDays";
import { chooseLogoFile } from "./logo";
import { numberingProblem } from "./numberingCheck";
import { useNotice, type Notice } from "../components/useNotice";

/** How long the form's notices stay on screen. */
export const NOTICE_MS = 3200;

export interface CompanyForm {
  /** The working record: every field, also the numbering ones the form does not show. */
  record: CompanySettings;
  loading: boolean;
  /**
   * True once the stored record has been read. Until then the form holds the defaults, whose
   * numbering counters must never overwrite the stored ones, so saving and uploading wait for it.
   */
  recordRead: boolean;
  saving: boolean;
  uploading: boolean;
  previewUrl: string | null;
  notice: Notice | null;
  clearNotice: () => void;
  /** The payment details as being edited; stored by `save`, after the record. */
  payment: PaymentDetails;
  /** Changes fields of the working record; nothing is stored until save or a logo upload. */
  update: (patch: Partial<CompanySettings>) => void;
  updatePayment: (patch: Partial<PaymentDetails>) => void;
  /** The payment days as typed; stored by `save` with the payment details. */
  dueDays: string;
  setDueDays: (text: string) => void;
  save: () => Promise<void>;
  uploadLogo: () => Promise<void>;
}

/**
 * The company form's record, its loading, saving and logo upload, and its notices. A change of the
 * issuer's tax id while invoice records exist is stored only after `confirm` was accepted.
 */
export function useCompanyForm(
  confirm: (message: string, confirmLabel: string) => Promise<boolean>,
): CompanyForm {
  const { t } = useTranslation();
  const isMounted = useMounted();
  const { notice, show, clear: clearNotice } = useNotice();
  const working = useRef<CompanySettings>(defaultSettings());
  /** The record as last read or stored: numbering changes are checked against it. */
  const stored = useRef<CompanySettings>(working.current);
  const [record, setRecord] = useState<CompanySettings>(working.current);
  const [loading, setLoading] = useState(true);
  const [recordRead, setRecordRead] = useState(false);
  const [saving, setSaving] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [previewUrl, setPreviewUrl] = useState<string | null>(null);
  const payment = useRef<PaymentDetails>(noPaymentDetails());
  const [paymentShown, setPaymentShown] = useState<PaymentDetails>(payment.current);
  const [dueDays, setDueDays] = useState("");

  const replace = useCallback((next: CompanySettings) => {
    working.current = next;
    setRecord(next);
  }, []);

  const update = useCallback(
    (patch: Partial<CompanySettings>) => replace({ ...working.current, ...patch }),
    [replace],
  );

  const updatePayment = useCallback((patch: Partial<PaymentDetails>) => {
    payment.current = { ...payment.current, ...patch };
    setPaymentShown(payment.current);
  }, []);

  const showSaved = useCallback(
    () => show({ kind: "success", message: t("settings.company.saved") }, NOTICE_MS),
    [show, t],
  );
  const showFailure = useCallback(
    (failure: unknown) => show({ kind: "error", message: failureMessage(failure) }, NOTICE_MS),
    [show],
  );

  /** Whether the record may be stored as far as the issuer's tax id goes: asks when it changes. */
  const issuerAccepted = useCallback(
    async (record: CompanySettings) => {
      const change = await issuerChange(record, stored.current);
      if (change === null) return true;
      const message = t("settings.company.issuer_change", {
        old: change.old || "—",
        next: change.next || "—",
      });
      return confirm(message, t("settings.company.issuer_change_confirm"));
    },
    [confirm, t],
  );

  useEffect(() => {
    async function load() {
      try {
        const [settings, paymentStored, daysStored] = await Promise.all([
          getCompanySettings(),
          getPaymentDetails(),
          getDueDays(),
        ]);
        const loaded = withDefaults(settings);
        if (!isMounted()) return;
        replace(loaded);
        stored.current = loaded;
        payment.current = paymentStored;
        setPaymentShown(paymentStored);
        setDueDays(daysStored === null ? "" : String(daysStored));
        setRecordRead(true);
        const url = await storedLogoUrl(loaded.logo_path);
        if (isMounted()) setPreviewUrl(url);
      } catch (failure) {
        if (isMounted()) showFailure(failure);
      } finally {
        if (isMounted()) setLoading(false);
      }
    }
    void load();
  }, [isMounted, replace, showFailure]);

  const save = useCallback(async () => {
    setSaving(true);
    try {
      const record = working.current;
      const days = parseDueDays(dueDays);
      if (days === "invalid") {
        if (isMounted())
          show({ kind: "error", message: t("settings.company.due_days_invalid") }, NOTICE_MS);
        return;
      }
      const problem = await numberingProblem(record, stored.current);
      if (problem !== null) {
        const message =
          problem.kind === "exists"
            ? t("settings.numbering.exists", { number: problem.number })
            : t("settings.numbering.invalid");
        if (isMounted()) show({ kind: "error", message }, NOTICE_MS);
        return;
      }
      if (!(await issuerAccepted(record))) return;
      await saveCompanySettings(record);
      stored.current = record;
      await savePaymentDetails(payment.current);
      await saveDueDays(days);
      if (isMounted()) showSaved();
    } catch (failure) {
      if (isMounted()) showFailure(failure);
    } finally {
      if (isMounted()) setSaving(false);
    }
  }, [dueDays, isMounted, issuerAccepted, show, showSaved, showFailure, t]);

  const uploadLogo = useCallback(async () => {
    setUploading(true);
    try {
      // The upload stores the unsaved edits too: a changed tax id is asked about first.
      if (!(await issuerAccepted(working.current))) return;
      const source = await chooseLogoFile(t("settings.company.upload_logo"));
      if (source === null || !isMounted()) return;
      const relative = await copyLogoToAssets(source);
      if (!isMounted()) return;
      // The upload stores the whole form as it stands, unsaved edits included.
      const next = { ...working.current, logo_path: relative };
      replace(next);
      await saveCompanySettings(next);
      stored.current = next;
      const url = await storedLogoUrl(relative);
      if (!isMounted()) return;
      setPreviewUrl(url);
      showSaved();
    } catch (failure) {
      if (isMounted()) showFailure(failure);
    } finally {
      if (isMounted()) setUploading(false);
    }
  }, [isMounted, issuerAccepted, replace, showSaved, showFailure, t]);

  return {
    record,
    loading,
    recordRead,
    saving,
    uploading,
    previewUrl,
    notice,
    clearNotice,
    payment: paymentShown,
    update,
    updatePayment,
    dueDays,
    setDueDays,
    save,
    uploadLogo,
  };
}
