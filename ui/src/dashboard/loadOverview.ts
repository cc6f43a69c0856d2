import { countClients } from "../clients";
import { documentStats, recentDocuments } from "../documents";
import type { DocumentSummary } from "../domain/document";
import { getCompanySettings } from "../store/commands";

export interface Overview {
  clients: number;
  quotes: number;
  invoices: number;
  /** Documents whose stored status is exactly "draft". */
  drafts: number;
  /** The company name without surrounding white space; empty when there is none. */
  companyName: string;
  /** The five latest documents in list order. */
  recent: DocumentSummary[];
}

export const RECENT_COUNT = 5;

export function emptyOverview(): Overview {
  return { clients: 0, quotes: 0, invoices: 0, drafts: 0, companyName: "", recent: [] };
}

/** Everything the overview shows, counted and limited by the database rather than read row by row. */
export async function loadOverview(): Promise<Overview> {
  const [clients, stats, recent, settings] = await Promise.all([
    countClients(),
    documentStats(),
    recentDocuments(RECENT_COUNT),
    getCompanySettings(),
  ]);
  return {
    clients,
    ...stats,
    companyName: settings?.company_name?.trim() ?? "",
    recent,
  };
}
