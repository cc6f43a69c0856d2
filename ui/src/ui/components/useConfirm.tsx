import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { ConfirmDialog } from "./ConfirmDialog";

interface Question {
  message: string;
  confirmLabel: string;
  answer: (accepted: boolean) => void;
}

/**
 * Asks a yes/no question in a ConfirmDialog: `await confirm(message, confirmLabel)` resolves true when
 * accepted, false when declined. Render `dialog` somewhere in the screen. A question still open when
 * the screen goes away counts as declined.
 */
export function useConfirm(): {
  confirm: (message: string, confirmLabel: string) => Promise<boolean>;
  dialog: ReactNode;
} {
  const [question, setQuestion] = useState<Question | null>(null);
  const pending = useRef<Question | null>(null);

  const confirm = useCallback(
    (message: string, confirmLabel: string) =>
      new Promise<boolean>((resolve) => {
        pending.current?.answer(false);
        const next: Question = { message, confirmLabel, answer: resolve };
        pending.current = next;
        setQuestion(next);
      }),
    [],
  );

  useEffect(() => () => pending.current?.answer(false), []);

  function settle(accepted: boolean) {
    pending.current?.answer(accepted);
    pending.current = null;
    setQuestion(null);
  }

  const dialog = question && (
    <ConfirmDialog
      message={question.message}
      confirmLabel={question.confirmLabel}
      onConfirm={() => settle(true)}
      onCancel={() => settle(false)}
    />
  );
  return { confirm, dialog };
}
