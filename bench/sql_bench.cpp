// Statements per second through the SQL service (JSON arguments, worker thread, one awaited request at a
// time, as the page sends them) against the same statements made with direct SQLite calls, in one run.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "store/schema.hpp"
#include "store/sql_service.hpp"
#include "store/statement.hpp"

namespace {

using nlohmann::json;
using tallio::Result;
using tallio::store::Connection;
using tallio::store::SqlCommand;
using tallio::store::SqlService;
using tallio::store::Statement;

constexpr const char* kInsert = "INSERT INTO clients (name, email, notes) VALUES ($1, $2, $3)";
constexpr const char* kSelect = "SELECT id, name, email, notes, created_at FROM clients WHERE id = $1";

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "sql_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

void call(SqlService& sql, SqlCommand command, const json& args) {
    auto reply = tallio::store::handle_and_wait(sql, command, args);
    require(reply.ok(), reply ? "" : reply.error());
}

void direct(sqlite3* db, const char* query, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* raw = nullptr;
    require(sqlite3_prepare_v2(db, query, -1, &raw, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    Statement stmt(raw);
    bind(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(raw); ++column) sqlite3_column_text(raw, column);
    }
    require(rc == SQLITE_DONE, sqlite3_errmsg(db));
}

void bind_client(sqlite3_stmt* stmt, int i) {
    const std::string name = "Client " + std::to_string(i);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, "client@example.com", -1, SQLITE_STATIC);
    sqlite3_bind_null(stmt, 3);
}

double per_second(int count, const std::function<void(int)>& statement) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) statement(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    return count / took.count();
}

void report(const char* what, double service, double direct_rate) {
    std::printf("%-28s service %10.0f stmt/s   direct %10.0f stmt/s   service/direct %.2f\n", what, service,
                direct_rate, service / direct_rate);
}

}  // namespace

int main() {
    std::random_device random;
    const auto folder = std::filesystem::temp_directory_path() / ("tallio-bench-" + std::to_string(random()));
    std::filesystem::create_directories(folder);

    {
        auto sql = SqlService::create([folder]() -> Result<std::filesystem::path> { return folder; },
                                      tallio::store::app_migrations());
        const std::string db = "sqlite:app_data.db";
        require(sql->preload(db).ok(), "preload failed");

        sqlite3* raw = nullptr;
        require(sqlite3_open((folder / "direct.db").c_str(), &raw) == SQLITE_OK, "open direct.db");
        Connection plain(raw);
        sqlite3_busy_timeout(raw, 5000);
        const std::string schema(tallio::store::kInitialSchema);
        require(sqlite3_exec(raw, schema.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK,
                sqlite3_errmsg(raw));

        auto service_insert = [&](int i) {
            call(*sql, SqlCommand::execute,
                 {{"db", db},
                  {"query", kInsert},
                  {"values", {"Client " + std::to_string(i), "client@example.com", nullptr}}});
        };
        auto direct_insert = [&](int i) {
            direct(raw, kInsert, [i](sqlite3_stmt* stmt) { bind_client(stmt, i); });
        };

        constexpr int kCommitted = 300;
        report("insert, each committed", per_second(kCommitted, service_insert),
               per_second(kCommitted, direct_insert));

        constexpr int kBatched = 5000;
        call(*sql, SqlCommand::execute, {{"db", db}, {"query", "BEGIN IMMEDIATE"}});
        const double service_batched = per_second(kBatched, service_insert);
        call(*sql, SqlCommand::execute, {{"db", db}, {"query", "COMMIT"}});
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const double direct_batched = per_second(kBatched, direct_insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        report("insert, one transaction", service_batched, direct_batched);

        constexpr int kSelects = 10000;
        const int rows = kCommitted + kBatched;
        report("select one row by id",
               per_second(kSelects,
                          [&](int i) {
                              call(*sql, SqlCommand::select,
                                   {{"db", db}, {"query", kSelect}, {"values", {i % rows + 1}}});
                          }),
               per_second(kSelects, [&](int i) {
                   direct(raw, kSelect, [&](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 1, i % rows + 1); });
               }));
        sql->close_all();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
