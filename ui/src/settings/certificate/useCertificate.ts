import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import {
  describeCertificate,
  importCertificate,
  inspectCertificate,
  removeCertificate,
  unlockCertificate,
  type StoredCertificate,
} from "../../bridge/certificate";
import { failureMessage } from "../../bridge/host";
import { useMounted } from "../../components/useMounted";
import { useNotice } from "../../components/useNotice";
import { NOTICE_MS } from "../useCompanyForm";
import { chooseCertificateFile } from "./certificateFile";

/** What the password dialog is open for: importing the chosen file, or this session's password. */
export type PasswordRequest = { kind: "import"; path: string } | { kind: "unlock" };

const LONG_NOTICE_MS = 8000;

/**
 * The certificate card's state: the kept certificate (undefined while loading), the import (file,
 * password, and the representative's confirmation when the tax ids differ), this session's password,
 * and the removal (asked first).
 */
export function useCertificate(
  confirm: (message: string, confirmLabel: string) => Promise<boolean>,
) {
  const { t } = useTranslation();
  const isMounted = useMounted();
  const { notice, show, clear: clearNotice } = useNotice();
  const [stored, setStored] = useState<StoredCertificate | null | undefined>(undefined);
  const [request, setRequest] = useState<PasswordRequest | null>(null);
  const [question, setQuestion] = useState<string | null>(null);

  const fail = useCallback(
    (failure: unknown) => show({ kind: "error", message: failureMessage(failure) }, LONG_NOTICE_MS),
    [show],
  );

  useEffect(() => {
    describeCertificate().then(
      (loaded) => isMounted() && setStored(loaded),
      (failure: unknown) => isMounted() && fail(failure),
    );
  }, [fail, isMounted]);

  const close = useCallback(() => {
    setRequest(null);
    setQuestion(null);
  }, []);

  const startImport = useCallback(async () => {
    try {
      const path = await chooseCertificateFile(t("certificate.import"), t("certificate.file_type"));
      if (path !== null && isMounted()) setRequest({ kind: "import", path });
    } catch (failure) {
      if (isMounted()) fail(failure);
    }
  }, [fail, isMounted, t]);

  const submitPassword = useCallback(
    async (password: string, representative: boolean): Promise<string | null> => {
      if (!request) return null;
      try {
        let kept: StoredCertificate;
        if (request.kind === "import") {
          const offered = await inspectCertificate(request.path, password);
          if (offered.needs_representative && question === null) {
            setQuestion(t("certificate.representative", { taxId: offered.tax_id }));
            return t("certificate.representative_needed");
          }
          kept = await importCertificate(request.path, password, representative);
        } else {
          kept = await unlockCertificate(password);
        }
        if (!isMounted()) return null;
        setStored(kept);
        close();
        show(
          {
            kind: "success",
            message:
              request.kind === "import"
                ? t("certificate.imported", { holder: kept.holder })
                : t("certificate.unlocked"),
          },
          NOTICE_MS,
        );
        return null;
      } catch (failure) {
        return failureMessage(failure);
      }
    },
    [close, isMounted, question, request, show, t],
  );

  const remove = useCallback(async () => {
    if (!(await confirm(t("certificate.confirm_remove"), t("certificate.remove")))) return;
    try {
      await removeCertificate();
      if (!isMounted()) return;
      setStored(null);
      show({ kind: "success", message: t("certificate.removed") }, NOTICE_MS);
    } catch (failure) {
      if (isMounted()) fail(failure);
    }
  }, [confirm, fail, isMounted, show, t]);

  return {
    stored,
    request,
    question,
    notice,
    clearNotice,
    startImport,
    askPassword: () => setRequest({ kind: "unlock" }),
    submitPassword,
    close,
    remove,
  };
}
