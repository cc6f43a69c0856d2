// "plugin:sql|batch": several statements in one request, run as one write group.
#include <gtest/gtest.h>

#include <chrono>

#include "loaded_sql_service.hpp"
#include "sql_service_calls.hpp"

// Named, so that its helpers do not meet those of the suite's other files in a batched build.
namespace sql_batch_test {
namespace {

using json = nlohmann::ordered_json;
using tallio::Result;
using tallio::store::SqlCommand;
using tallio::store::SqlService;
using tallio::testing::batch;
using tallio::testing::call;
using tallio::testing::execute;
using tallio::testing::kDb;
using tallio::testing::open_plain;
using tallio::testing::scalar;
using tallio::testing::select;

const char* const kInsertDocument =
    "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate) "
    "VALUES ('invoice', $1, '2026-01-01', '€', 'IVA', 21)";
const char* const kInsertLine =
    "INSERT INTO document_items (document_id, position, concept) VALUES ($1, $2, $3)";

json statement(const char* query, nlohmann::json values = nlohmann::json::array(), bool rows = false) {
    json one = {{"query", query}, {"values", std::move(values)}};
    if (rows) one["select"] = true;
    return one;
}

nlohmann::json inserted_by(int index) { return {{"lastInsertIdOf", index}}; }

class SqlBatchTest : public tallio::testing::LoadedSqlServiceTest {
protected:
    // What the database holds, read by another connection: only committed writes show.
    std::string committed(const char* query) const {
        auto plain = open_plain(dir_.path() / "app_data.db");
        return scalar(plain.get(), query);
    }

    // Documents, lines and clients, as "documents/lines/clients".
    std::string counts() const {
        return committed(
            "SELECT (SELECT count(*) FROM documents) || '/' || (SELECT count(*) FROM document_items) || '/' "
            "|| "
            "(SELECT count(*) FROM clients)");
    }
};

TEST_F(SqlBatchTest, AnswersEachStatementAsExecuteOrSelectWouldAndCommitsThemTogether) {
    const json answers =
        ok(batch(*sql_, kDb,
                 {statement(kInsertDocument, {"F-1"}), statement(kInsertLine, {inserted_by(0), 0, "first"}),
                  statement(kInsertLine, {inserted_by(0), 1, "second"}),
                  statement("UPDATE documents SET notes = 'n' WHERE id = -1"),
                  statement("SELECT d.number, i.position, i.concept FROM documents d JOIN "
                            "document_items i ON i.document_id = d.id WHERE d.id = $1 "
                            "ORDER BY i.position",
                            {inserted_by(0)}, true)}));
    EXPECT_EQ(answers, json::parse(R"([
        [1, 1], [1, 1], [1, 2], [0, 0],
        [{"number": "F-1", "position": 0, "concept": "first"},
         {"number": "F-1", "position": 1, "concept": "second"}]])"));
    EXPECT_EQ(counts(), "1/2/0");
    EXPECT_EQ(committed("SELECT group_concat(document_id) FROM document_items"), "1,1");
}

TEST_F(SqlBatchTest, AnEmptyBatchAnswersAnEmptyList) {
    EXPECT_EQ(ok(batch(*sql_, kDb, json::array())), json::array());
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

// Every failure leaves the database as it was and the connection outside any write group; the
// message names the failing statement and carries SQLite's own words.
TEST_F(SqlBatchTest, AFailingStatementUndoesTheWholeBatch) {
    ok(execute(*sql_, kDb, kInsertDocument, {"F-1"}));
    const struct {
        const char* what;
        json statements;
        const char* message;
    } cases[] = {
        {"constraint",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"), statement(kInsertDocument, {"F-2"}),
          statement(kInsertDocument, {"F-1"})},
         "statements[2]: UNIQUE constraint failed: documents.type, documents.number"},
        {"syntax",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"), statement("INSERT INTO")},
         "statements[1]: incomplete input"},
        {"two statements in one text",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"),
          statement("DELETE FROM clients; DELETE FROM documents")},
         "statements[1]: the query holds more than one statement; send one at a time"},
        {"missing value",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"), statement("SELECT $2", {1}, true)},
         "statements[1]: no value for placeholder $2: 1 values given"},
        {"not a SQL value",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"), statement("SELECT $1", {{{"a", 1}}}, true)},
         "statements[1]: value 1 cannot be bound: only text, numbers, booleans and null are SQL values"},
        {"a select's failure",
         {statement("INSERT INTO clients (name) VALUES ('Ana')"),
          statement("SELECT * FROM nowhere", {}, true)},
         "statements[1]: no such table: nowhere"},
        {"a lone failing statement",
         {statement(kInsertDocument, {"F-1"})},
         "statements[0]: UNIQUE constraint failed: documents.type, documents.number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(batch(*sql_, kDb, c.statements)), c.message) << c.what;
        EXPECT_EQ(counts(), "1/0/0") << c.what;
    }
    // Nothing was left open: the page's own write group begins and ends as before.
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

TEST_F(SqlBatchTest, ReferencesNameOnlyRowsThatEarlierStatementsInserted) {
    const json insert_client = statement("INSERT INTO clients (name) VALUES ('Ana')");
    const struct {
        const char* what;
        json statements;
        const char* message;
    } cases[] = {
        {"itself",
         {insert_client, statement("SELECT $1", {inserted_by(1)}, true)},
         "statements[1]: value 1 refers to no earlier statement of the batch: lastInsertIdOf takes the place "
         "of one that ran before it"},
        {"a later one",
         {statement("SELECT $2", {0, inserted_by(1)}, true), insert_client},
         "statements[0]: value 2 refers to no earlier statement of the batch: lastInsertIdOf takes the place "
         "of one that ran before it"},
        {"a negative place",
         {insert_client, statement("SELECT $1", {inserted_by(-1)}, true)},
         "statements[1]: value 1 refers to no earlier statement of the batch: lastInsertIdOf takes the place "
         "of one that ran before it"},
        {"a place that is not a number",
         {insert_client, statement("SELECT $1", {{{"lastInsertIdOf", "0"}}}, true)},
         "statements[1]: value 1 refers to no earlier statement of the batch: lastInsertIdOf takes the place "
         "of one that ran before it"},
        {"an update",
         {statement("UPDATE clients SET name = 'x'"), statement("SELECT $1", {inserted_by(0)}, true)},
         "statements[1]: value 1 refers to statements[0], which inserted no row"},
        {"a select",
         {statement("SELECT 1", {}, true), statement("SELECT $1", {inserted_by(0)}, true)},
         "statements[1]: value 1 refers to statements[0], which inserted no row"},
        {"an insert of no row",
         {statement("INSERT INTO clients (name) SELECT 'x' WHERE 0"),
          statement("SELECT $1", {inserted_by(0)}, true)},
         "statements[1]: value 1 refers to statements[0], which inserted no row"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(batch(*sql_, kDb, c.statements)), c.message) << c.what;
        EXPECT_EQ(counts(), "0/0/0") << c.what;
    }
    // An object with other members is no reference: it is a value the binder refuses.
    EXPECT_EQ(
        failure(batch(*sql_, kDb,
                      {insert_client, statement("SELECT $1", {{{"lastInsertIdOf", 0}, {"x", 1}}}, true)})),
        "statements[1]: value 1 cannot be bound: only text, numbers, booleans and null are SQL values");
}

TEST_F(SqlBatchTest, TransactionControlCannotBeAmongTheStatements) {
    for (const char* control : {"BEGIN", "BEGIN IMMEDIATE", "COMMIT", "END", "ROLLBACK", "SAVEPOINT s",
                                "RELEASE tallio_batch", "ROLLBACK TO tallio_batch"}) {
        EXPECT_EQ(
            failure(batch(*sql_, kDb,
                          {statement("INSERT INTO clients (name) VALUES ('Ana')"), statement(control)})),
            "statements[1]: a batch is one write group of its own: BEGIN, COMMIT, ROLLBACK and "
            "savepoints cannot be among its statements")
            << control;
        EXPECT_EQ(counts(), "0/0/0") << control;
    }
    // Only the batch's own statements were refused: the page's write group still works.
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "SAVEPOINT s"));
    ok(execute(*sql_, kDb, "RELEASE s"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

TEST_F(SqlBatchTest, InsideThePagesWriteGroupABatchIsUndoneAloneAndTheGroupDecidesTheRest) {
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "INSERT INTO clients (name) VALUES ('before')"));
    EXPECT_EQ(failure(batch(*sql_, kDb,
                            {statement("INSERT INTO clients (name) VALUES ('undone')"),
                             statement("INSERT INTO clients (name) VALUES (NULL)")})),
              "statements[1]: NOT NULL constraint failed: clients.name");
    EXPECT_EQ(ok(batch(*sql_, kDb,
                       {statement("INSERT INTO clients (name) VALUES ('kept')"),
                        statement("SELECT group_concat(name) AS names FROM clients", {}, true)}))[1],
              json::parse(R"([{"names": "before,kept"}])"));
    // Nothing is committed until the page's COMMIT.
    EXPECT_EQ(counts(), "0/0/0");
    ok(execute(*sql_, kDb, "COMMIT"));
    EXPECT_EQ(committed("SELECT group_concat(name) FROM clients"), "before,kept");

    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(batch(*sql_, kDb, {statement("DELETE FROM clients")}));
    ok(execute(*sql_, kDb, "ROLLBACK"));
    EXPECT_EQ(committed("SELECT group_concat(name) FROM clients"), "before,kept");
}

TEST_F(SqlBatchTest, AFailedCommitUndoesTheBatch) {
    // With foreign keys checked at the commit, every statement passes and the COMMIT fails.
    EXPECT_EQ(failure(batch(*sql_, kDb,
                            {statement("PRAGMA defer_foreign_keys = ON"), statement(kInsertDocument, {"F-1"}),
                             statement("UPDATE documents SET client_id = 99")})),
              "FOREIGN KEY constraint failed");
    EXPECT_EQ(counts(), "0/0/0");
    ok(execute(*sql_, kDb, "BEGIN IMMEDIATE"));
    ok(execute(*sql_, kDb, "COMMIT"));
}

TEST_F(SqlBatchTest, ABatchWaitsForAnotherConnectionsWriteGroup) {
    const auto [written, waited] = while_another_connection_writes(
        [this] { return batch(*sql_, kDb, {statement("INSERT INTO clients (name) VALUES ('second')")}); });

    EXPECT_EQ(ok(written), json::parse("[[1, 2]]"));
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_EQ(committed("SELECT group_concat(name) FROM clients"), "first,second");
}

TEST_F(SqlBatchTest, BadArgumentsAreRefusedBeforeAnythingRuns) {
    const json insert = statement("INSERT INTO clients (name) VALUES ('Ana')");
    const struct {
        nlohmann::json args;
        const char* message;
    } cases[] = {
        {{{"statements", json::array({insert})}}, "missing argument: db"},
        {{{"db", kDb}}, "missing argument: statements"},
        {{{"db", kDb}, {"statements", nullptr}}, "missing argument: statements"},
        {{{"db", kDb}, {"statements", "SELECT 1"}}, "invalid argument statements: expected an array"},
        {{{"db", kDb}, {"statements", {insert, 1}}}, "invalid argument statements[1]: expected an object"},
        {{{"db", kDb}, {"statements", {insert, nullptr}}},
         "invalid argument statements[1]: expected an object"},
        {{{"db", kDb}, {"statements", {insert, json::object()}}}, "missing argument: statements[1].query"},
        {{{"db", kDb}, {"statements", {insert, {{"query", 5}}}}},
         "invalid argument statements[1].query: expected text"},
        {{{"db", kDb}, {"statements", {insert, {{"query", "SELECT 1"}, {"values", "a"}}}}},
         "invalid argument statements[1].values: expected an array"},
        {{{"db", kDb}, {"statements", {insert, {{"query", "SELECT 1"}, {"select", 1}}}}},
         "invalid argument statements[1].select: expected a boolean"},
        {{{"db", "sqlite:other.db"}, {"statements", {insert}}}, "database not loaded: sqlite:other.db"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(call(*sql_, SqlCommand::batch, c.args)), c.message) << c.args.dump();
    }
    EXPECT_EQ(counts(), "0/0/0");
    // Left out or null, values and select mean none and false, as for execute.
    EXPECT_EQ(ok(call(*sql_, SqlCommand::batch,
                      {{"db", kDb},
                       {"statements",
                        {{{"query", "SELECT 1 AS one"}, {"values", nullptr}, {"select", true}},
                         {{"query", "SELECT 1"}, {"select", nullptr}}}}})),
              json::parse(R"([[{"one": 1}], [0, 0]])"));
}

}  // namespace
}  // namespace sql_batch_test
