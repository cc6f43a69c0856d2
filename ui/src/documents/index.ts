export { documentStats, numberInUse, recentDocuments } from "./repository";
export { numberingColumns, suggestedNumber } from "./numbering";
export { receivables, type CurrencyAmount, type Receivables } from "./receivables";
export { formatSummaryDate, shownStatus, typeLabelKey } from "../domain/summaryFormat";
export { formatSummaryAmount } from "../domain/money";
export { LazyDocumentEditor } from "./LazyDocumentEditor";
export { NoticeProvider } from "./notice/NoticeProvider";
export { countDocuments } from "./findDocuments";
export { registerPayment } from "./payments/payments";
