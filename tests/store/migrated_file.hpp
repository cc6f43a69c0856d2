#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "sql_service_calls.hpp"
#include "store/sql_service.hpp"
#include "support/temp_dir.hpp"

namespace tallio::testing {

// A database file in a folder of its own, opened through SQL services with the program's migrations,
// or only the first of them.
class MigratedFile : public ::testing::Test {
protected:
    static constexpr const char* kAddress = "sqlite:app_data.db";

    std::filesystem::path file() const { return dir_.path() / "config" / "app_data.db"; }

    std::unique_ptr<store::SqlService> service(store::MigrationTable table = store::app_migrations()) const {
        return store::SqlService::create(
            [this]() -> Result<std::filesystem::path> { return dir_.path() / "config"; }, std::move(table));
    }

    // The program's migrations up to the `last`-th.
    static store::MigrationTable first_steps(std::size_t last) {
        store::MigrationTable table = store::app_migrations();
        table[kAddress].resize(last);
        return table;
    }

    // Brings the file to the program's first `steps` migrations and writes `sql` into it as it is then.
    void fill_at(std::size_t steps, const char* sql) const {
        ASSERT_TRUE(service(first_steps(steps))->preload(kAddress));
        auto db = open_plain(file());
        exec(db.get(), sql);
    }

private:
    TempDir dir_;
};

// A file of the first version holding a client and an invoice, brought to the current version.
class InvoiceFile : public MigratedFile {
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

// Each statement fails on `db` with a message that contains its expected part.
template <std::size_t N>
void expect_refused(sqlite3* db, const std::pair<const char*, const char*> (&cases)[N]) {
    for (const auto& [sql, message] : cases) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        const std::string text = error != nullptr ? error : "";
        EXPECT_NE(text.find(message), std::string::npos) << sql << ": " << text;
        sqlite3_free(error);
    }
}

}  // namespace tallio::testing
