// The event log's rhythm by the program's clock, made controllable here: the start, a summary every six
// hours of operation with the checks after it, and the shutdown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "services/verifiable/operation_log.hpp"
#include "store/connection.hpp"
#include "store/statement.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using namespace std::chrono_literals;

class OperationLogTest : public VerifiableTest {
protected:
    // The events' types in order, read on a connection of the test's own that waits while the log's
    // thread writes.
    std::string types() const {
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        if (!db) return db.error();
        auto row = store::Statement::prepare(
            db->get(), "SELECT ifnull(group_concat(event_type, ' '), '') FROM record_events");
        if (!row) return row.error();
        auto stepped = row->step();
        return stepped && stepped.value() ? row->column_text(0) : std::string("?");
    }

    // Waits (at most 30 s) until the log holds `expected`.
    void wait_for(const std::string& expected) const {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (types() != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_EQ(types(), expected);
    }
};

TEST_F(OperationLogTest, StartsSummarisesEverySixHoursOfOperationAndEndsAtShutdown) {
    std::atomic<int> minutes{0};
    const services::verifiable::Clock clock = [&minutes] {
        auto now = at(6, 0);
        now.utc += std::chrono::minutes(minutes.load());
        return now;
    };
    services::verifiable::OperationLog log(
        folders_, std::make_shared<services::certificate::SessionPasswordKeeper>(), clock, 1ms);
    // The start, and the checks of the records and of the events.
    wait_for("01 03 05");

    minutes = 6 * 60 - 1;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(types(), "01 03 05");
    minutes = 6 * 60;
    wait_for("01 03 05 10 03 05");
    minutes = 9 * 60;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(types(), "01 03 05 10 03 05");
    minutes = 12 * 60;
    wait_for("01 03 05 10 03 05 10 03 05");

    minutes = 13 * 60;
    log.finish();
    EXPECT_EQ(types(), "01 03 05 10 03 05 10 03 05 10 02");
    EXPECT_EQ(query_text("SELECT substr(generated_at, 12, 8) FROM record_events ORDER BY id DESC LIMIT 1"),
              "19:00:00");
    log.finish();
    EXPECT_EQ(types(), "01 03 05 10 03 05 10 03 05 10 02");
}

}  // namespace
}  // namespace tallio::testing
