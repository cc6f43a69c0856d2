#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"
#include "store/schema.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;
using testing::HasSubstr;

// A file written by the first version of the program, holding a client, a quote with two lines and an
// invoice without a client.
class DocumentLifeMigration : public tallio::testing::MigratedFile {
protected:
    // The program's newest step.
    static std::int64_t last_step() { return tallio::store::app_migrations().at(kAddress).back().version; }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(
            1,
            "INSERT INTO clients (id, name) VALUES (1, 'García');"
            "INSERT INTO documents (id, type, number, status, client_id, issue_date, currency_symbol, "
            "  tax_name, tax_rate, total) VALUES"
            "  (1, 'quote', 'P-1', 'sent', 1, '2025-01-10', '€', 'IVA', 21, 121),"
            "  (2, 'invoice', 'F-1', 'archived', NULL, '2025-02-01', '$', 'IVA', 21, 50);"
            "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) VALUES"
            "  (1, 0, 'Diseño', 1, 60, 60), (1, 1, 'Hosting', 1, 40, 40);"
            "UPDATE company_settings SET next_invoice_no = 2, company_name = 'Acme' WHERE id = 1;"));
    }

    std::string bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(DocumentLifeMigration, AddsTheNewColumnsOnceAndKeepsEveryRowAsItWas) {
    ASSERT_TRUE(service()->preload(kAddress));
    ASSERT_TRUE(service()->preload(kAddress));

    auto db = open_plain(file());
    EXPECT_EQ(
        scalar(db.get(), "SELECT group_concat(version || ':' || description, ' ') FROM _tallio_migrations"),
        "1:create_initial_tables 2:document_payment_and_origin 3:create_payment_details 4:index_lists "
        "5:verifiable_invoices 6:search_keys 7:index_receivables 8:issued_invoices 9:expenses "
        "10:index_expense_sums 11:chain_anchor 12:index_expense_registration 13:invoice_terms 14:catalogue "
        "15:record_mode 16:send_queue 17:client_public_administration "
        "18:signed_records_and_event_log 19:payments 20:recurring_invoices 21:expense_receipts");
    // The send queue starts empty: records made before it are not sent.
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM send_queue") +
                  scalar(db.get(), "SELECT count(*) FROM send_answers"),
              "00");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT group_concat(id || type || number || status || ifnull(client_id, '-') || "
                     "issue_date || total || ifnull(paid_date, '-') || ifnull(source_document_id, '-'), ' ') "
                     "FROM documents ORDER BY id"),
              "1quoteP-1sent12025-01-10121.0-- 2invoiceF-1archived-2025-02-0150.0--");
    EXPECT_EQ(scalar(db.get(), "SELECT group_concat(concept, ',') FROM document_items ORDER BY position"),
              "Diseño,Hosting");
    EXPECT_EQ(scalar(db.get(), "SELECT company_name || next_invoice_no FROM company_settings"), "Acme2");
    EXPECT_EQ(
        scalar(db.get(),
               "SELECT group_concat(name, ',') FROM pragma_index_list('documents') "
               "WHERE name IN ('idx_documents_issue_date', 'idx_documents_status_date', "
               "'idx_documents_receivables', 'idx_documents_source')"),
        "idx_documents_source,idx_documents_receivables,idx_documents_status_date,idx_documents_issue_date");
}

TEST_F(DocumentLifeMigration, AnInvoiceLosesItsSourceWhenTheQuoteIsDeletedAndCannotPointNowhere) {
    ASSERT_TRUE(service()->preload(kAddress));
    auto db = open_plain(file());
    exec(db.get(), "PRAGMA foreign_keys = ON; UPDATE documents SET source_document_id = 1 WHERE id = 2;");

    EXPECT_NE(sqlite3_exec(db.get(), "UPDATE documents SET source_document_id = 99 WHERE id = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THAT(sqlite3_errmsg(db.get()), HasSubstr("FOREIGN KEY constraint failed"));

    exec(db.get(), "DELETE FROM documents WHERE id = 1");
    EXPECT_EQ(scalar(db.get(), "SELECT ifnull(source_document_id, 'null') FROM documents WHERE id = 2"),
              "null");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM document_items"), "0");
}

TEST_F(DocumentLifeMigration, AFailingStepLeavesTheFirstVersionFileAsItWas) {
    auto db = open_plain(file());
    // A column of that name already there makes the step's first statement fail.
    exec(db.get(), "ALTER TABLE documents ADD COLUMN source_document_id INTEGER");
    db.reset();
    const std::string before = bytes();

    const auto opened = service()->preload(kAddress);
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("migration 2 (document_payment_and_origin)"));
    EXPECT_EQ(bytes(), before);
}

TEST_F(DocumentLifeMigration, ADatabaseFromANewerVersionIsRefusedAndLeftUnchanged) {
    ASSERT_TRUE(service()->preload(kAddress));
    {
        auto db = open_plain(file());
        exec(db.get(),
             "INSERT INTO _tallio_migrations (version, description, success, checksum, execution_time_us) "
             "VALUES (99, 'from_the_future', 1, 'x', 0)");
    }
    const std::string before = bytes();

    const auto opened = service()->preload(kAddress);
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("newer version of TALLIO Local (database version 99; this version "
                                          "knows up to " +
                                          std::to_string(last_step()) + ")"));
    EXPECT_THAT(opened.error(), HasSubstr("has not been changed"));
    EXPECT_EQ(bytes(), before);
}

TEST_F(DocumentLifeMigration, ANewerDatabaseIsRefusedBeforeAnyPendingStepRuns) {
    // A newer program that skipped a number: nothing of this program's may run over it.
    auto db = open_plain(file());
    exec(db.get(),
         ("INSERT INTO _tallio_migrations (version, description, success, checksum, execution_time_us) "
          "VALUES (" +
          std::to_string(last_step() + 1) + ", 'from_the_future', 1, 'x', 0)")
             .c_str());
    db.reset();
    const std::string before = bytes();

    ASSERT_FALSE(service()->preload(kAddress));
    EXPECT_EQ(bytes(), before);
}

}  // namespace
