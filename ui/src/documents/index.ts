export { DocumentsScreen } from "./DocumentsScreen";
export { documentStats, recentDocuments } from "./repository";
export { formatSummaryAmount, formatSummaryDate, typeLabelKey } from "./summaryFormat";
