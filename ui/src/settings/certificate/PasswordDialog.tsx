import { useId, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { DialogFormEnd } from "../../components/DialogFormEnd";
import { Modal } from "../../components/Modal";

export interface PasswordDialogProps {
  title: string;
  acceptLabel: string;
  /**
   * Tries the password; resolves with the host's refusal (shown in the dialog, which stays open) or
   * null once it was taken. `representative` is whether the box below was ticked.
   */
  onSubmit: (password: string, representative: boolean) => Promise<string | null>;
  /** The question the user must confirm (acting as the issuer's representative); none when null. */
  representativeQuestion: string | null;
  onCancel: () => void;
}

/** Asks for the certificate's password ("Contraseña del certificado"); Escape or "Cancelar" closes it. */
export function PasswordDialog({
  title,
  acceptLabel,
  onSubmit,
  representativeQuestion,
  onCancel,
}: PasswordDialogProps) {
  const { t } = useTranslation();
  const titleId = useId();
  const input = useRef<HTMLInputElement>(null);
  const [password, setPassword] = useState("");
  const [representative, setRepresentative] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (representativeQuestion !== null && !representative) {
      setError(t("certificate.representative_needed"));
      return;
    }
    setBusy(true);
    const refusal = await onSubmit(password, representative);
    // Taken: the dialog goes away with its owner's state.
    if (refusal === null) return;
    setBusy(false);
    setError(refusal);
  }

  return (
    <Modal
      onDismiss={onCancel}
      dismissOnBackdrop={false}
      initialFocus={input}
      labelledBy={titleId}
      className="w-full max-w-md rounded-xl border border-gray-200 bg-white p-6 shadow-2xl"
    >
      <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-4">
        <h2 id={titleId} className="text-base font-semibold text-gray-900">
          {title}
        </h2>
        <div>
          <label
            htmlFor="certificate-password"
            className="mb-1.5 block text-sm font-medium text-gray-700"
          >
            {t("certificate.password")}
          </label>
          <input
            ref={input}
            id="certificate-password"
            type="password"
            autoComplete="off"
            className="field"
            value={password}
            aria-describedby="certificate-password-hint"
            onChange={(event) => setPassword(event.target.value)}
          />
          <p id="certificate-password-hint" className="mt-1 text-xs text-gray-500">
            {t("certificate.password_hint")}
          </p>
        </div>
        {representativeQuestion !== null && (
          <label className="flex items-start gap-2 text-sm text-gray-800">
            <input
              type="checkbox"
              className="mt-1"
              checked={representative}
              onChange={(event) => setRepresentative(event.target.checked)}
            />
            {representativeQuestion}
          </label>
        )}
        <DialogFormEnd error={error} saving={busy} saveLabel={acceptLabel} onCancel={onCancel} />
      </form>
    </Modal>
  );
}
