#include "store/schema.hpp"
#include "store/sql_service.hpp"

namespace tallio::store {

MigrationTable app_migrations() {
    return {
        {"sqlite:app_data.db",
         {Migration{1, "create_initial_tables", std::string(kInitialSchema), MigrationKind::forward},
          Migration{2, "document_payment_and_origin", std::string(kDocumentLifeSchema),
                    MigrationKind::forward},
          Migration{3, "create_payment_details", std::string(kPaymentDetailsSchema), MigrationKind::forward},
          Migration{4, "index_lists", std::string(kListIndexes), MigrationKind::forward},
          Migration{5, "verifiable_invoices", std::string(kVerifiableInvoicesSchema), MigrationKind::forward},
          Migration{6, "search_keys", std::string(kSearchKeys), MigrationKind::forward},
          Migration{7, "index_receivables", std::string(kReceivablesIndex), MigrationKind::forward},
          Migration{8, "issued_invoices", std::string(kIssuedInvoices), MigrationKind::forward},
          Migration{9, "expenses", std::string(kExpensesSchema), MigrationKind::forward},
          Migration{10, "index_expense_sums", std::string(kExpenseSumsIndex), MigrationKind::forward},
          Migration{11, "chain_anchor", std::string(kChainAnchor), MigrationKind::forward},
          Migration{12, "index_expense_registration", std::string(kExpenseRegisteredIndex),
                    MigrationKind::forward},
          Migration{13, "invoice_terms", std::string(kInvoiceTerms), MigrationKind::forward},
          Migration{14, "catalogue", std::string(kCatalogueSchema), MigrationKind::forward},
          Migration{15, "record_mode", std::string(kRecordMode), MigrationKind::forward},
          Migration{16, "send_queue", std::string(kSendQueue), MigrationKind::forward},
          Migration{17, "client_public_administration", std::string(kClientPublicAdministration),
                    MigrationKind::forward},
          Migration{18, "signed_records_and_event_log", std::string(kSignedRecords) + std::string(kEventLog),
                    MigrationKind::forward},
          Migration{19, "payments", std::string(kPaymentsSchema), MigrationKind::forward},
          Migration{20, "recurring_invoices", std::string(kRecurringSchema), MigrationKind::forward},
          Migration{21, "expense_receipts", std::string(kExpenseReceipts), MigrationKind::forward}}}};
}

}  // namespace tallio::store
