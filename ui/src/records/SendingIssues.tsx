import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { failureMessage } from "../bridge/host";
import { correctRecordSending } from "../bridge/verifiable";
import { ErrorBox } from "../components/ErrorBox";
import { readSendingIssues, type SendingIssue } from "./sendingRows";

/**
 * The records the tax agency answered "Incorrecto" or "AceptadoConErrores", with the agency's own
 * code and message; "Subsanar" sends one again as a correction. Nothing while there are none.
 */
export function SendingIssues() {
  const { t } = useTranslation();
  const [issues, setIssues] = useState<SendingIssue[]>([]);
  const [error, setError] = useState<string | null>(null);

  const read = useCallback(async () => {
    try {
      setIssues(await readSendingIssues());
    } catch {
      // Without the sending tables (an older database) there is nothing to show.
      setIssues([]);
    }
  }, []);
  useEffect(() => {
    void read();
  }, [read]);

  const correct = async (id: number) => {
    try {
      await correctRecordSending(id);
      setError(null);
    } catch (failure) {
      setError(failureMessage(failure));
    }
    await read();
  };

  if (issues.length === 0 && error === null) return null;
  return (
    <section aria-label={t("records.sending_issues")} className="space-y-2">
      <h2 className="text-base font-semibold text-gray-900">{t("records.sending_issues")}</h2>
      {error !== null && <ErrorBox message={error} />}
      <ul className="divide-y divide-gray-100 rounded-xl border border-amber-200 bg-amber-50 text-sm">
        {issues.map((issue) => (
          <li key={issue.id} className="flex flex-wrap items-start justify-between gap-3 p-3">
            <div>
              <p id={`sending-issue-${issue.id}`} className="font-medium text-gray-900">
                {issue.number} · {t(`records.kind_${issue.kind}`)} · {issue.record_state}
              </p>
              <p className="text-amber-900">
                {issue.error_code !== null && `${issue.error_code}: `}
                {issue.error_description}
              </p>
              {issue.csv !== null && (
                <p className="text-gray-600">{t("records.sending_csv", { csv: issue.csv })}</p>
              )}
            </div>
            <button
              type="button"
              aria-describedby={`sending-issue-${issue.id}`}
              onClick={() => void correct(issue.id)}
              className="rounded-lg border border-gray-300 bg-white px-3 py-1.5 font-medium text-gray-800 hover:bg-gray-50"
            >
              {t("records.correct")}
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
