import { DatabaseBackup, FolderOpen, Save } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Spinner } from "../../ui/components/Spinner";
import { useConfirm } from "../../ui/components/useConfirm";
import { useFocusReturn } from "../../ui/components/useFocusReturn";
import { FloatingNotice } from "../FloatingNotice";
import { SettingsCard } from "../SettingsCard";
import { BackupList } from "./BackupList";
import { useBackups, type BackupTask } from "./useBackups";

const BUTTON =
  "inline-flex items-center gap-2 rounded-lg px-4 py-2.5 text-sm font-medium transition disabled:cursor-not-allowed disabled:opacity-60";
const PRIMARY = `${BUTTON} bg-gray-900 text-white shadow-sm hover:bg-gray-800`;
const SECONDARY = `${BUTTON} border border-gray-200 bg-white text-gray-800 hover:border-gray-300 hover:bg-gray-50`;

export interface BackupsCardProps {
  /** Reloads the page once a restore has replaced the data. */
  reload?: () => void;
}

/** Backups of the whole business in one file: make one, save one elsewhere, restore one. */
export function BackupsCard({ reload }: BackupsCardProps) {
  const { t } = useTranslation();
  const { confirm, dialog } = useConfirm();
  const backups = useBackups(confirm, reload);
  const busy = backups.busy !== null;
  const hold = useFocusReturn(busy);

  function icon(task: BackupTask, idle: ReactNode) {
    return backups.busy === task ? <Spinner /> : idle;
  }

  return (
    <SettingsCard
      Icon={DatabaseBackup}
      tileClassName="bg-emerald-50 text-emerald-600"
      title={t("backups.title")}
      hint={t("backups.hint")}
    >
      <div className="flex flex-wrap gap-3">
        <button
          type="button"
          className={PRIMARY}
          disabled={busy}
          onClick={() => {
            hold();
            void backups.createNow();
          }}
        >
          {icon("create", <DatabaseBackup aria-hidden="true" className="h-4 w-4" />)}
          {t("backups.create_now")}
        </button>
        <button
          type="button"
          className={SECONDARY}
          disabled={busy}
          onClick={() => {
            hold();
            void backups.saveAs();
          }}
        >
          {icon("save", <Save aria-hidden="true" className="h-4 w-4" />)}
          {t("backups.save_as")}
        </button>
        <button
          type="button"
          className={SECONDARY}
          disabled={busy}
          onClick={() => {
            hold();
            void backups.restoreFromFile();
          }}
        >
          {icon("restore", <FolderOpen aria-hidden="true" className="h-4 w-4" />)}
          {t("backups.restore_from_file")}
        </button>
      </div>
      <h3 className="mt-6 mb-2 text-sm font-medium text-gray-700">{t("backups.list_title")}</h3>
      {backups.loading ? (
        <div className="flex items-center gap-2 text-sm text-gray-500">
          <Spinner />
          {t("common.loading")}
        </div>
      ) : (
        <BackupList
          backups={backups.backups}
          disabled={busy}
          onRestore={(backup) => {
            hold();
            void backups.restore(backup);
          }}
        />
      )}
      {dialog}
      <FloatingNotice notice={backups.notice} />
    </SettingsCard>
  );
}
