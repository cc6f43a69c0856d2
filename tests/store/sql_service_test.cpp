#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "loaded_sql_service.hpp"
#include "sql_service_calls.hpp"

namespace {

// Replies keep their members in the order the service gives them, so comparisons check that order too.
using json = nlohmann::ordered_json;
using tallio::Reply;
using tallio::Result;
using tallio::store::SqlCommand;
using tallio::store::SqlService;
using tallio::testing::call;
using tallio::testing::execute;
using tallio::testing::open_plain;
using tallio::testing::scalar;
using tallio::testing::select;
using testing::HasSubstr;

using tallio::testing::kDb;

// How many of this process's file descriptors refer to the file.
int open_descriptors(const std::filesystem::path& file) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == file) ++count;
    }
    return count;
}

class SqlServiceTest : public tallio::testing::LoadedSqlServiceTest {
protected:
    std::filesystem::path file() const { return dir_.path() / "app_data.db"; }

    std::int64_t insert_document(const std::string& type, const std::string& number) {
        return ok(execute(
            *sql_, kDb,
            "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
            "VALUES ($1, $2, '2026-01-01', '€', 'IVA', 21)",
            {type, number}))[1]
            .get<std::int64_t>();
    }
};

TEST_F(SqlServiceTest, LoadAnswersTheIdentifierUsedByLaterRequests) {
    EXPECT_EQ(ok(call(*sql_, SqlCommand::load, {{"db", kDb}})), kDb);
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT company_name FROM company_settings WHERE id = 1")),
              json::parse(R"([{"company_name": ""}])"));
}

TEST_F(SqlServiceTest, PlaceholdersBindByTheirNumberWhereverTheyStand) {
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT $2 AS second, $1 AS first, $2 || $1 AS joined", {"a", "b"})),
              json::parse(R"([{"second": "b", "first": "a", "joined": "ba"}])"));
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT ?2 AS second, ?1 AS first", {1, 2})),
              json::parse(R"([{"second": 2, "first": 1}])"));
}

TEST_F(SqlServiceTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
    const json first = ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ($1)", {"Ana"}));
    const json second =
        ok(execute(*sql_, kDb, "INSERT INTO clients (name, email) VALUES ($1, $2)", {"Bea", nullptr}));
    EXPECT_EQ(first, json::array({1, 1}));
    EXPECT_EQ(second, json::array({1, 2}));
    EXPECT_EQ(ok(execute(*sql_, kDb, "UPDATE clients SET notes = $1", {"x"}))[0], 2);
}

TEST_F(SqlServiceTest, EachExecuteAnswersTheCountsOfItsOwnStatement) {
    const std::int64_t ana = ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Ana')"))[1];
    // Statements that change no row and insert none answer zeros, not the counts of the insert before.
    const struct {
        const char* query;
        json counts;
    } cases[] = {
        {"BEGIN", json::array({0, 0})},
        {"CREATE TABLE scratch (x)", json::array({0, 0})},
        {"UPDATE clients SET notes = 'n' WHERE id = -1", json::array({0, 0})},
        {"INSERT INTO scratch VALUES (1), (2)", json::array({2, 2})},
        {"UPDATE clients SET notes = 'n'", json::array({1, 0})},
        {"DELETE FROM scratch", json::array({2, 0})},
        {"INSERT OR IGNORE INTO clients (id, name) VALUES ($1, 'again')", json::array({0, 0})},
        {"SELECT 1", json::array({0, 0})},
        {"COMMIT", json::array({0, 0})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ok(execute(*sql_, kDb, c.query, {ana})), c.counts) << c.query;
    }
    // A statement that inserted nothing leaves the connection's own last insert as it was.
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT last_insert_rowid() AS id")), json::parse(R"([{"id": 2}])"));
}

TEST_F(SqlServiceTest, CommitsGoThroughARollbackJournalAndWaitForTheDisk) {
    EXPECT_EQ(ok(select(*sql_, kDb, "PRAGMA journal_mode")), json::parse(R"([{"journal_mode": "delete"}])"));
    EXPECT_EQ(ok(select(*sql_, kDb, "PRAGMA synchronous")), json::parse(R"([{"synchronous": 2}])"));
}

TEST_F(SqlServiceTest, RowsKeepTheStatementsColumnOrder) {
    ok(execute(*sql_, kDb, "INSERT INTO clients (name, email) VALUES ('Ana', 'ana@example.com')"));
    const auto rows =
        ok(select(*sql_, kDb, "SELECT name, id, email, created_at IS NOT NULL AS dated FROM clients"));
    EXPECT_EQ(rows.dump(), R"([{"name":"Ana","id":1,"email":"ana@example.com","dated":1}])");
}

TEST_F(SqlServiceTest, AQueryHoldingANulCharacterIsRefused) {
    using namespace std::string_literals;
    for (const std::string& query : {"SELECT 1\0; DELETE FROM app_prefs"s, "\0SELECT 1"s, "SELECT 1;\0"s}) {
        EXPECT_EQ(failure(execute(*sql_, kDb, query)),
                  "the query holds a NUL character; send the statement's text without it");
    }
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM app_prefs")), json::parse(R"([{"n": 2}])"));
}

TEST_F(SqlServiceTest, SelectMapsEachSqlTypeToJson) {
    const json rows = ok(select(*sql_, kDb,
                                "SELECT 42 AS i, 2.5 AS r, 'texto €' AS t, NULL AS n, x'00ff10' AS b, "
                                "$1 AS big, $2 AS yes, $3 AS real_value, $4 AS missing",
                                {9007199254740993LL, true, 0.1, nullptr}));
    EXPECT_EQ(rows, json::parse(R"([{"i": 42, "r": 2.5, "t": "texto €", "n": null, "b": [0, 255, 16],
                                     "big": 9007199254740993, "yes": 1, "real_value": 0.1, "missing": null}])"));
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT * FROM clients")), json::array());
}

TEST_F(SqlServiceTest, MissingValuesMeanNoValues) {
    EXPECT_EQ(ok(call(*sql_, SqlCommand::select, {{"db", kDb}, {"query", "SELECT 1 AS one"}})),
              json::parse(R"([{"one": 1}])"));
}

TEST_F(SqlServiceTest, BadRequestsFailWithAMessageNamingTheProblem) {
    const struct {
        SqlCommand command;
        json args;
        const char* message;
    } cases[] = {
        {SqlCommand::select, {{"query", "SELECT 1"}}, "missing argument: db"},
        {SqlCommand::select, {{"db", kDb}}, "missing argument: query"},
        {SqlCommand::execute, {{"db", kDb}, {"query", 5}}, "invalid argument query: expected text"},
        {SqlCommand::execute,
         {{"db", kDb}, {"query", "SELECT $1"}, {"values", "a"}},
         "invalid argument values: expected an array"},
        {SqlCommand::select, json::array(), "missing argument: db"},
        {SqlCommand::select,
         {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}},
         "database not loaded: sqlite:other.db"},
        {SqlCommand::select,
         {{"db", kDb}, {"query", "SELECT $1, $3"}, {"values", {1, 2}}},
         "no value for placeholder $3: 2 values given"},
        {SqlCommand::select,
         {{"db", kDb}, {"query", "SELECT ?"}, {"values", {1}}},
         "unsupported placeholder ?: use numbered placeholders $1, $2, ..."},
        {SqlCommand::select,
         {{"db", kDb}, {"query", "SELECT :name"}, {"values", {1}}},
         "unsupported placeholder :name: use numbered placeholders $1, $2, ..."},
        {SqlCommand::execute,
         {{"db", kDb}, {"query", "SELECT $1"}, {"values", {json::array({1})}}},
         "value 1 cannot be bound: only text, numbers, booleans and null are SQL values"},
        {SqlCommand::select, {{"db", kDb}, {"query", "SELEC 1"}}, "near \"SELEC\": syntax error"},
        {SqlCommand::select, {{"db", kDb}, {"query", "  -- nothing"}}, "the query holds no statement"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(call(*sql_, c.command, c.args)), c.message) << c.args.dump();
    }
}

TEST_F(SqlServiceTest, AQueryWithSeveralStatementsRunsNone) {
    EXPECT_EQ(failure(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('a'); DELETE FROM app_prefs")),
              "the query holds more than one statement; send one at a time");
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM clients; -- a comment is fine\n")),
              json::parse(R"([{"n": 0}])"));
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM app_prefs")), json::parse(R"([{"n": 2}])"));
}

TEST_F(SqlServiceTest, TheServiceConnectionEnforcesForeignKeys) {
    EXPECT_EQ(failure(execute(
                  *sql_, kDb,
                  "INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, tax_name, "
                  "tax_rate) VALUES ('invoice', 'F-1', 99, '2026-01-01', '€', 'IVA', 21)")),
              "FOREIGN KEY constraint failed");
    const auto client = ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Ana')"))[1];
    const auto document = insert_document("invoice", "F-1");
    ok(execute(*sql_, kDb, "UPDATE documents SET client_id = $1 WHERE id = $2", {client, document}));
    EXPECT_EQ(failure(execute(*sql_, kDb, "DELETE FROM clients WHERE id = $1", {client})),
              "FOREIGN KEY constraint failed");
}

TEST_F(SqlServiceTest, ConstraintFailuresCarrySqlitesOwnMessage) {
    insert_document("invoice", "F-1");
    insert_document("quote", "F-1");
    EXPECT_EQ(failure(execute(
                  *sql_, kDb,
                  "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                  "VALUES ('invoice', 'F-1', '2026-01-01', '€', 'IVA', 21)")),
              "UNIQUE constraint failed: documents.type, documents.number");
    EXPECT_EQ(failure(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ($1)", {nullptr})),
              "NOT NULL constraint failed: clients.name");
}

TEST_F(SqlServiceTest, DeletingADocumentDeletesItsLines) {
    const auto kept = insert_document("invoice", "F-1");
    const auto removed = insert_document("invoice", "F-2");
    for (const auto id : {kept, removed, removed}) {
        ok(execute(*sql_, kDb,
                   "INSERT INTO document_items (document_id, position, concept) VALUES ($1, 0, 'x')", {id}));
    }
    ok(execute(*sql_, kDb, "DELETE FROM documents WHERE id = $1", {removed}));
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT document_id FROM document_items")),
              json::parse("[{\"document_id\": " + std::to_string(kept) + "}]"));
}

TEST_F(SqlServiceTest, AFailedStatementLeavesThePagesTransactionOpenForItsRollback) {
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Ana')"));
    insert_document("invoice", "F-1");
    failure(execute(*sql_, kDb,
                    "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
                    "VALUES ('invoice', 'F-1', '2026-01-01', '€', 'IVA', 21)"));
    ok(execute(*sql_, kDb, "ROLLBACK"));

    auto plain = open_plain(file());
    EXPECT_EQ(scalar(plain.get(), "SELECT (SELECT count(*) FROM clients) + (SELECT count(*) FROM documents)"),
              "0");
}

TEST_F(SqlServiceTest, ALoadRollsBackAWriteGroupThatAReloadedPageLeftOpen) {
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Ana')"));

    ok(call(*sql_, SqlCommand::load, {{"db", kDb}}));

    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM clients")), json::parse(R"([{"n": 0}])"));
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

TEST_F(SqlServiceTest, RunClosedReplacesTheFileWithNoConnectionOpenAndReopensIt) {
    ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Old')"));
    // A write group the page left open is rolled back before the file is replaced.
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('Half written')"));

    const std::filesystem::path replacement = dir_.path() / "replacement.db";
    {
        auto plain = open_plain(replacement);
        sqlite3_exec(plain.get(),
                     "CREATE TABLE clients (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
                     "INSERT INTO clients (name) VALUES ('New')",
                     nullptr, nullptr, nullptr);
    }
    int descriptors_during = -1;
    const auto ran = sql_->run_closed(kDb, [&]() -> tallio::Status {
        descriptors_during = open_descriptors(file());
        std::filesystem::rename(replacement, file());
        return {};
    });
    ASSERT_TRUE(ran) << ran.error();
    EXPECT_EQ(descriptors_during, 0);

    // Reopened with the migrations, which bring the replaced file up to the schema.
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT name FROM clients")), json::parse(R"([{"name": "New"}])"));
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM documents")), json::parse(R"([{"n": 0}])"));
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

TEST_F(SqlServiceTest, RunClosedPassesOnTheFailureOfItsWork) {
    const auto ran = sql_->run_closed(kDb, []() -> tallio::Status { return tallio::fail("disk full"); });
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(), "disk full");
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM clients")), json::parse(R"([{"n": 0}])"));
}

TEST_F(SqlServiceTest, AWriteWaitsForAnotherConnectionsLock) {
    const auto [written, waited] = while_another_connection_writes(
        [this] { return execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('second')"); });

    EXPECT_EQ(ok(written), json::array({1, 2}));
    EXPECT_GE(waited, std::chrono::milliseconds(200));
}

TEST_F(SqlServiceTest, RequestsCompleteInArrivalOrder) {
    constexpr int kCount = 200;
    std::mutex mutex;
    std::vector<int> completed;
    std::promise<void> all_done;
    for (int i = 0; i < kCount; ++i) {
        sql_->handle(SqlCommand::execute,
                     {{"db", kDb}, {"query", "INSERT INTO clients (name) VALUES ($1)"}, {"values", {i}}},
                     [&, i](Reply result) {
                         EXPECT_TRUE(result);
                         std::lock_guard lock(mutex);
                         completed.push_back(i);
                         if (completed.size() == kCount) all_done.set_value();
                     });
    }
    all_done.get_future().wait();

    std::vector<int> expected(kCount);
    for (int i = 0; i < kCount; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(completed, expected);
    const json rows = ok(select(*sql_, kDb, "SELECT CAST(name AS INTEGER) AS n FROM clients ORDER BY id"));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)]["n"], i);
}

TEST_F(SqlServiceTest, CloseRunsWhatIsQueuedThenRefusesLaterRequests) {
    std::atomic<int> inserted = 0;
    for (int i = 0; i < 20; ++i) {
        sql_->handle(SqlCommand::execute, {{"db", kDb}, {"query", "INSERT INTO clients (name) VALUES ('x')"}},
                     [&inserted](Reply result) { inserted += result ? 1 : 0; });
    }
    EXPECT_EQ(ok(call(*sql_, SqlCommand::close, {{"db", kDb}})), true);
    EXPECT_EQ(inserted, 20);
    EXPECT_EQ(ok(call(*sql_, SqlCommand::close, {{"db", kDb}})), false);
    EXPECT_EQ(failure(select(*sql_, kDb, "SELECT 1")), "database not loaded: sqlite:app_data.db");

    EXPECT_EQ(ok(call(*sql_, SqlCommand::load, {{"db", kDb}})), kDb);
    EXPECT_EQ(ok(select(*sql_, kDb, "SELECT count(*) AS n FROM clients")), json::parse(R"([{"n": 20}])"));
}

TEST_F(SqlServiceTest, CloseAllFinishesQueuedWorkAndClosesEverything) {
    std::atomic<int> answered = 0;
    for (int i = 0; i < 50; ++i) {
        sql_->handle(SqlCommand::execute, {{"db", kDb}, {"query", "INSERT INTO clients (name) VALUES ('x')"}},
                     [&answered](Reply result) { answered += result ? 1 : 0; });
    }
    EXPECT_GT(open_descriptors(file()), 0);
    sql_->close_all();
    EXPECT_EQ(answered, 50);
    EXPECT_EQ(failure(select(*sql_, kDb, "SELECT 1")), "database not loaded: sqlite:app_data.db");

    EXPECT_EQ(open_descriptors(file()), 0);
    auto plain = open_plain(file());
    EXPECT_EQ(scalar(plain.get(), "SELECT count(*) FROM clients"), "50");
}

TEST_F(SqlServiceTest, DestroyingTheServiceAnswersEveryQueuedRequest) {
    std::atomic<int> answered = 0;
    for (int i = 0; i < 50; ++i) {
        sql_->handle(SqlCommand::execute, {{"db", kDb}, {"query", "INSERT INTO clients (name) VALUES ('x')"}},
                     [&answered](Reply) { ++answered; });
    }
    sql_.reset();
    EXPECT_EQ(answered, 50);
}

}  // namespace
