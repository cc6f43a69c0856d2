#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "migrated_file.hpp"
#include "sql_service_calls.hpp"

namespace {

using tallio::testing::exec;
using tallio::testing::open_plain;
using tallio::testing::scalar;

using RecordModeMigration = tallio::testing::InvoiceFile;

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
    tallio::testing::expect_refused(db.get(), refused);
    exec(db.get(),
         "UPDATE record_mode SET mode = 'send', environment = 'test', first_sent_on = '2026-12-18'");
    EXPECT_EQ(scalar(db.get(), "SELECT mode || '|' || environment || '|' || first_sent_on FROM record_mode"),
              "send|test|2026-12-18");
}

}  // namespace
