#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

const std::string kDigest(64, 'a');

// A file of the first version holding a client and an invoice, brought to the current version, with an
// expense added afterwards.
class ExpenseReceiptsMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(
            1,
            "INSERT INTO clients (id, name) VALUES (1, 'Ana García');"
            "INSERT INTO documents (id, type, number, status, client_id, issue_date, currency_symbol, "
            "  tax_name, tax_rate, total) VALUES (1, 'invoice', 'F-1', 'sent', 1, '2025-01-10', '€', "
            "  'IVA', 21, 121);"));
        ASSERT_TRUE(service()->preload(kAddress));
        db_ = open_plain(file());
        exec(db_.get(),
             "PRAGMA foreign_keys = ON;"
             "INSERT INTO expenses (id, issue_date, registered_date, concept) "
             "VALUES (1, '2026-01-05', '2026-01-05', 'Papel'), (2, '2026-01-06', '2026-01-06', 'Tinta');");
    }

    tallio::store::Connection db_;
};

TEST_F(ExpenseReceiptsMigration, LinksExpensesToFilesNamedByTheirDigestAndKeepsTheOldRows) {
    EXPECT_EQ(scalar(db_.get(), "SELECT description FROM _tallio_migrations WHERE version = 21"),
              "expense_receipts");
    EXPECT_EQ(scalar(db_.get(), "SELECT number || '|' || total FROM documents"), "F-1|121.0");

    const std::string link =
        "INSERT INTO expense_receipts (expense_id, stored_name, original_name, content_type, size) VALUES ";
    exec(db_.get(), (link + "(1, '" + kDigest + ".pdf', 'ticket.pdf', 'application/pdf', 10), (2, '" +
                     kDigest + ".pdf', 'copia.pdf', 'application/pdf', 10)")
                        .c_str());

    const std::pair<std::string, const char*> refused[] = {
        {link + "(1, '" + kDigest + ".pdf', 'otra.pdf', 'application/pdf', 10)", "UNIQUE constraint failed"},
        {link + "(1, '" + kDigest + ".exe', 'a.exe', 'application/pdf', 10)", "CHECK constraint failed"},
        {link + "(1, '../" + kDigest.substr(3) + ".pdf', 'a.pdf', 'application/pdf', 10)",
         "CHECK constraint failed"},
        {link + "(1, '" + std::string(64, 'A') + ".pdf', 'a.pdf', 'application/pdf', 10)",
         "CHECK constraint failed"},
        {link + "(1, '" + std::string(64, 'b') + ".pdf', ' ', 'application/pdf', 10)",
         "CHECK constraint failed"},
        {link + "(1, '" + std::string(64, 'b') + ".pdf', 'a.pdf', 'text/html', 10)",
         "CHECK constraint failed"},
        {link + "(1, '" + std::string(64, 'b') + ".pdf', 'a.pdf', 'application/pdf', 0)",
         "CHECK constraint failed"},
        {link + "(9, '" + std::string(64, 'b') + ".pdf', 'a.pdf', 'application/pdf', 10)",
         "FOREIGN KEY constraint failed"},
    };
    for (const auto& [sql, message] : refused) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_NE(std::string(error ? error : "").find(message), std::string::npos) << sql << ": " << error;
        sqlite3_free(error);
    }

    // Deleting an expense removes its links, not the other expense's link to the same file.
    exec(db_.get(), "DELETE FROM expenses WHERE id = 1");
    EXPECT_EQ(
        scalar(db_.get(), "SELECT group_concat(expense_id || ':' || original_name) FROM expense_receipts"),
        "2:copia.pdf");
}

}  // namespace
