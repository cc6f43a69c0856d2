#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

// A file of the first version holding an invoice, brought to the current version.
class RecurringMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(
            1,
            "INSERT INTO documents (id, type, number, status, issue_date, currency_symbol, tax_name, "
            "  tax_rate, total) VALUES (1, 'invoice', 'F-1', 'sent', '2025-01-31', '€', 'IVA', 21, 121),"
            "  (2, 'invoice', 'F-2', 'draft', '2025-02-28', '€', 'IVA', 21, 121);"));
        ASSERT_TRUE(service()->preload(kAddress));
    }

    static std::string failure_of(sqlite3* db, const char* sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "ran" : (error != nullptr ? error : "failed");
        sqlite3_free(error);
        return message;
    }
};

TEST_F(RecurringMigration, MakesEachOccurrenceOnceAndInOrderAndEndsWithItsInvoice) {
    auto db = open_plain(file());
    exec(db.get(), "PRAGMA foreign_keys = ON");
    EXPECT_EQ(scalar(db.get(), "SELECT description FROM _tallio_migrations WHERE version = 20"),
              "recurring_invoices");
    exec(db.get(),
         "INSERT INTO recurring_series (id, template_id, frequency, starts_on) VALUES (1, 1, 'month', "
         "'2025-01-31');"
         "INSERT INTO recurring_occurrences (series_id, occurrence, falls_on, document_id) VALUES (1, 0, "
         "'2025-02-28', 2);");

    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO recurring_occurrences (series_id, occurrence, falls_on) VALUES (1, 0, '2025-02-28')",
         "una sola vez"},
        {"INSERT INTO recurring_occurrences (series_id, occurrence, falls_on) VALUES (1, 2, '2025-04-30')",
         "una sola vez"},
        {"UPDATE recurring_occurrences SET occurrence = 5", "no cambia de lugar"},
        {"INSERT INTO recurring_series (template_id, frequency, starts_on) VALUES (1, 'week', '2025-01-01')",
         "CHECK constraint failed"},
        {"INSERT INTO recurring_series (template_id, frequency, starts_on, ends_on) VALUES (1, 'month', "
         "'2025-01-01', '2024-12-31')",
         "CHECK constraint failed"},
        {"INSERT INTO recurring_series (template_id, frequency, starts_on, max_count) VALUES (1, 'year', "
         "'2025-01-01', 0)",
         "CHECK constraint failed"},
    };
    for (const auto& [sql, message] : refused) {
        EXPECT_NE(failure_of(db.get(), sql).find(message), std::string::npos) << sql;
    }
    exec(db.get(),
         "INSERT INTO recurring_occurrences (series_id, occurrence, falls_on) VALUES (1, 1, '2025-03-31')");
    EXPECT_EQ(scalar(db.get(), "SELECT group_concat(occurrence || falls_on, ' ') FROM recurring_occurrences"),
              "02025-02-28 12025-03-31");

    // A deleted draft leaves its occurrence made; a deleted template ends its series.
    exec(db.get(), "DELETE FROM documents WHERE id = 2");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) || ifnull(min(document_id), '-') FROM recurring_occurrences"),
              "2-");
    exec(db.get(), "DELETE FROM documents WHERE id = 1");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT (SELECT count(*) FROM recurring_series) + (SELECT count(*) FROM "
                     "recurring_occurrences)"),
              "0");
}

}  // namespace
