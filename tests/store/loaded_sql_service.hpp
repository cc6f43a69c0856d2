#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>

#include "sql_service_calls.hpp"
#include "store/sql_service.hpp"
#include "support/temp_dir.hpp"

namespace tallio::testing {

// A SQL service over a fresh folder, with the program's schema, its database loaded as kDb; and the
// checks of a command's answer that its tests share.
class LoadedSqlServiceTest : public ::testing::Test {
protected:
    LoadedSqlServiceTest()
        : sql_(store::SqlService::create([this]() -> Result<std::filesystem::path> { return dir_.path(); },
                                         store::app_migrations())) {
        const auto loaded = call(*sql_, store::SqlCommand::load, {{"db", kDb}});
        EXPECT_TRUE(loaded) << loaded.error();
    }

    // The answer of a command that must succeed (null when it failed, with the failure reported).
    nlohmann::ordered_json ok(const Result<nlohmann::ordered_json>& result) const {
        EXPECT_TRUE(result) << result.error();
        return result ? result.value() : nlohmann::ordered_json();
    }

    // The message of a command that must fail (empty when it succeeded, with that reported).
    std::string failure(const Result<nlohmann::ordered_json>& result) const {
        EXPECT_FALSE(result) << result.value().dump();
        return result ? "" : result.error();
    }

    // Runs `write` while another connection holds a write group (it has inserted the client "first"),
    // which that connection commits 300 ms later; answers what `write` gave and how long it took.
    template <typename Write>
    auto while_another_connection_writes(Write write) {
        auto other = open_plain(dir_.path() / "app_data.db");
        EXPECT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE; INSERT INTO clients (name) VALUES ('first')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::thread release([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(other.get(), "COMMIT", nullptr, nullptr, nullptr);
        });
        const auto started = std::chrono::steady_clock::now();
        auto written = write();
        const auto waited = std::chrono::steady_clock::now() - started;
        release.join();
        return std::make_pair(std::move(written), waited);
    }

    TempDir dir_;
    std::unique_ptr<store::SqlService> sql_;
};

}  // namespace tallio::testing
