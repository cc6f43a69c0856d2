import { restoreStoredLanguage } from "../i18n";
import { ensureAppData } from "../store/commands";
import { probeCompanyName } from "../store/sql";

/**
 * Prepares the data folder, opens the database and restores the interface language, strictly in
 * that order. Fails with the first step's failure; the language step never fails.
 */
export async function runStartup(): Promise<void> {
  await ensureAppData();
  await probeCompanyName();
  await restoreStoredLanguage();
}
