#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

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

    TempDir dir_;
    std::unique_ptr<store::SqlService> sql_;
};

}  // namespace tallio::testing
