#pragma once

#include <string_view>

namespace tallio::store {

// The migration scripts, compiled in: version 1 (store/schema.sql) and version 3
// (store/payment_details.sql).
extern const std::string_view kInitialSchema;
extern const std::string_view kPaymentDetailsSchema;

// The version 2 migration script (store/document_life.sql), compiled in.
extern const std::string_view kDocumentLifeSchema;

// The migration step that indexes the lists and the dashboard (store/list_indexes.sql).
extern const std::string_view kListIndexes;

// The step of verifiable invoices: switch, rectifications, records and the lock of issued invoices
// (store/verifiable_invoices.sql).
extern const std::string_view kVerifiableInvoicesSchema;

// The step that keeps folded search keys beside document numbers and client names, with their triggers
// and indexes (store/search_keys.sql).
extern const std::string_view kSearchKeys;

// The step that indexes the columns the overview's receivables sum (store/receivables_index.sql).
extern const std::string_view kReceivablesIndex;

// The step that defines the issued invoices, their parties as issued, and keeps unissued invoices from
// being sent while invoices are registered (store/issued_invoices.sql).
extern const std::string_view kIssuedInvoices;

// The step of suppliers, expenses and their lines, with their search keys, sums and indexes
// (store/expenses.sql).
extern const std::string_view kExpensesSchema;

// The step that lets the expenses list's indexes carry the amounts its sums read
// (store/expense_sums_index.sql).
extern const std::string_view kExpenseSumsIndex;

// The step that names each chain of invoice records' newest record outside the records' table
// (store/chain_anchor.sql).
extern const std::string_view kChainAnchor;

// The step that indexes expenses by the day they were registered, carrying what the returns add up
// (store/expense_registered_index.sql).
extern const std::string_view kExpenseRegisteredIndex;

// The step of rectifying invoices' terms (kind, method, reason, amounts replaced) and of the reason an
// invoice at 0 % bears no VAT, with the lock of both once issued (store/invoice_terms.sql).
extern const std::string_view kInvoiceTerms;

// The step of the catalogue of products and services, with its search keys (store/catalogue.sql).
extern const std::string_view kCatalogueSchema;

// The step of how invoice records are kept: on this machine or sent to the tax agency, to which of its
// environments, and since when (store/record_mode.sql).
extern const std::string_view kRecordMode;

// The step of the queue of records sent to the tax agency and the agency's answers, kept whole
// (store/send_queue.sql).
extern const std::string_view kSendQueue;

// The step of the clients that are public administrations, with their three DIR3 units
// (store/client_public_administration.sql).
extern const std::string_view kClientPublicAdministration;

// The step of the records kept on this machine: each invoice record's XML document, signed when it was
// made (store/signed_records.sql), and the event log (store/event_log.sql).
extern const std::string_view kSignedRecords;
extern const std::string_view kEventLog;

// The step of payments received on invoices, which make an invoice paid once they reach its total, and
// of the days after its issue date an invoice falls due when it names no due day (store/payments.sql).
extern const std::string_view kPaymentsSchema;

// The step of recurring invoices: the series and the drafts each made, at most once per occurrence and
// in order (store/recurring.sql).
extern const std::string_view kRecurringSchema;

// The step of the receipts linked to expenses, whose files lie beside the database named by their
// SHA-256 (store/expense_receipts.sql).
extern const std::string_view kExpenseReceipts;

}  // namespace tallio::store
