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
class RecordModeMigration : public tallio::testing::MigratedFile {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(fill_at(
            1,
            "INSERT INTO clients (id, name, tax_id) VALUES (1, 'Ana García', '12345678Z');"
            "INSERT INTO documents (id, type, number, status, client_id, issue_date, currency_symbol, "
            "  tax_name, tax_rate, total) VALUES (1, 'invoice', 'F-1', 'sent', 1, '2025-01-10', '€', 'IVA', "
            "  21, 121);"));
        ASSERT_TRUE(service()->preload(kAddress));
    }
};

TEST_F(RecordModeMigration, KeepsRecordsOnThisMachineUntilTheUserChoosesAndHoldsOneValidRow) {
    auto db = open_plain(file());
    EXPECT_EQ(scalar(db.get(), "SELECT description FROM _tallio_migrations WHERE version = 15"),
              "record_mode");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT mode || '|' || environment || '|' || ifnull(first_sent_on, '-') "
                     "FROM record_mode"),
              "local|production|-");
    EXPECT_EQ(scalar(db.get(), "SELECT number || '|' || total FROM documents"), "F-1|121.0");

    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO record_mode (id) VALUES (2)", "CHECK constraint failed"},
        {"UPDATE record_mode SET mode = 'both'", "CHECK constraint failed"},
        {"UPDATE record_mode SET environment = 'staging'", "CHECK constraint failed"},
        {"UPDATE record_mode SET first_sent_on = '18/12/2026'", "CHECK constraint failed"},
        {"UPDATE record_mode SET mode = NULL", "NOT NULL constraint failed"},
    };
    for (const auto& [sql, message] : refused) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(db.get(), sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_NE(std::string(error ? error : "").find(message), std::string::npos) << sql << ": " << error;
        sqlite3_free(error);
    }
    exec(db.get(),
         "UPDATE record_mode SET mode = 'send', environment = 'test', first_sent_on = '2026-12-18'");
    EXPECT_EQ(scalar(db.get(), "SELECT mode || '|' || environment || '|' || first_sent_on FROM record_mode"),
              "send|test|2026-12-18");
}

}  // namespace
