#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "sql_service_calls.hpp"
#include "store/schema.hpp"
#include "support/temp_dir.hpp"

namespace {

using tallio::Result;
using tallio::store::handle_and_wait;
using tallio::store::Migration;
using tallio::store::MigrationKind;
using tallio::store::MigrationTable;
using tallio::store::SqlService;
using tallio::testing::open_plain;
using tallio::testing::scalar;
using testing::HasSubstr;

class SqlMigrations : public testing::Test {
protected:
    std::filesystem::path config() const { return dir_.path() / "config" / "nested"; }
    std::filesystem::path file(const char* name = "app_data.db") const { return config() / name; }

    std::unique_ptr<SqlService> service(MigrationTable table = tallio::store::app_migrations()) const {
        return SqlService::create([this]() -> Result<std::filesystem::path> { return config(); },
                                  std::move(table));
    }

    static MigrationTable one_step(std::string script) {
        return {{"sqlite:test.db", {Migration{1, "first", std::move(script), MigrationKind::forward}}}};
    }

private:
    tallio::testing::TempDir dir_;
};

TEST_F(SqlMigrations, FirstLoadCreatesFolderAndFileAndAppliesTheSchemaOnce) {
    ASSERT_TRUE(service()->preload("sqlite:app_data.db"));

    auto db = open_plain(file());
    EXPECT_EQ(scalar(db.get(),
                     "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                     "('company_settings', 'app_prefs', 'clients', 'documents', 'document_items')"),
              "5");
    EXPECT_EQ(scalar(db.get(), "SELECT company_name || '|' || tax_name FROM company_settings WHERE id = 1"),
              "|IVA");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT version || '|' || description || '|' || success || '|' || length(checksum) "
                     "FROM _tallio_migrations"),
              "1|create_initial_tables|1|64");
}

TEST_F(SqlMigrations, AVersionOneFileWithDataGainsThePaymentDetailsAndKeepsItsRows) {
    MigrationTable version_one = tallio::store::app_migrations();
    version_one["sqlite:app_data.db"].resize(1);
    {
        auto first = service(version_one);
        ASSERT_TRUE(first->preload("sqlite:app_data.db"));
        first->close_all();
    }
    {
        auto db = open_plain(file());
        ASSERT_EQ(sqlite3_exec(db.get(),
                               "UPDATE company_settings SET company_name = 'Acme', next_invoice_no = 7;"
                               "INSERT INTO clients (name, address) VALUES ('Ana', 'Calle 1\n28001 Madrid');"
                               "INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, "
                               "tax_name, tax_rate, total) VALUES ('invoice', 'F-6', 1, '2026-01-02', '€', "
                               "'IVA', 21, 121);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }

    ASSERT_TRUE(service()->preload("sqlite:app_data.db"));

    auto db = open_plain(file());
    EXPECT_EQ(
        scalar(db.get(), "SELECT group_concat(version || ':' || description, ' ') FROM _tallio_migrations"),
        "1:create_initial_tables 2:document_payment_and_origin 3:create_payment_details 4:index_lists "
        "5:verifiable_invoices 6:search_keys 7:index_receivables 8:issued_invoices 9:expenses "
        "10:index_expense_sums 11:chain_anchor 12:index_expense_registration 13:invoice_terms 14:catalogue "
        "15:record_mode 16:send_queue 17:client_public_administration 18:signed_records_and_event_log "
        "19:payments 20:recurring_invoices 21:expense_receipts");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT count(*) || '|' || coalesce(iban, 'NULL') || '|' || "
                     "coalesce(payment_terms, 'NULL') FROM payment_details WHERE id = 1"),
              "1|NULL|NULL");
    EXPECT_EQ(scalar(db.get(), "SELECT company_name || '|' || next_invoice_no FROM company_settings"),
              "Acme|7");
    EXPECT_EQ(scalar(db.get(), "SELECT name || '|' || address FROM clients"), "Ana|Calle 1\n28001 Madrid");
    EXPECT_EQ(scalar(db.get(), "SELECT number || '|' || client_id || '|' || total FROM documents"),
              "F-6|1|121.0");
    EXPECT_EQ(scalar(db.get(), "INSERT INTO payment_details (id) VALUES (2)"), "");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM payment_details"), "1");
}

TEST_F(SqlMigrations, LaterLoadsApplyNothingAgain) {
    const MigrationTable table = one_step("CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    ASSERT_TRUE(service(table)->preload("sqlite:test.db"));
    auto again = service(table);
    ASSERT_TRUE(again->preload("sqlite:test.db"));
    const auto loaded = handle_and_wait(*again, tallio::store::SqlCommand::load, {{"db", "sqlite:test.db"}});
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value().text, "\"sqlite:test.db\"");

    auto db = open_plain(file("test.db"));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM t"), "1");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM _tallio_migrations"), "1");
}

TEST_F(SqlMigrations, RecordsTheSha256OfTheScript) {
    ASSERT_TRUE(service(one_step("CREATE TABLE t(x);"))->preload("sqlite:test.db"));
    auto db = open_plain(file("test.db"));
    EXPECT_EQ(scalar(db.get(), "SELECT checksum FROM _tallio_migrations WHERE version = 1"),
              "9a6aa16eb38692e3d9c12d9b8dd8b5ac33dc51441ff6386543635b1f165b0827");
}

TEST_F(SqlMigrations, AppliesOnlyTheStepsNotRecordedYet) {
    MigrationTable table = one_step("CREATE TABLE t(x);");
    ASSERT_TRUE(service(table)->preload("sqlite:test.db"));
    table["sqlite:test.db"].push_back(
        Migration{2, "second", "ALTER TABLE t ADD COLUMN y;", MigrationKind::forward});
    ASSERT_TRUE(service(table)->preload("sqlite:test.db"));

    auto db = open_plain(file("test.db"));
    EXPECT_EQ(scalar(db.get(), "SELECT group_concat(version) FROM _tallio_migrations"), "1,2");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM pragma_table_info('t')"), "2");
}

TEST_F(SqlMigrations, AFailingStepLeavesNeitherItsTablesNorItsRecord) {
    auto failing = service(one_step("CREATE TABLE made(x); INSERT INTO missing VALUES (1);"));
    const auto opened = failing->preload("sqlite:test.db");
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("no such table: missing"));
    failing->close_all();

    auto db = open_plain(file("test.db"));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = 'made'"), "0");
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM sqlite_schema WHERE name = '_tallio_migrations'"), "0");
}

TEST_F(SqlMigrations, TheListIndexesStepIndexesAVersionOneFileAndKeepsItsData) {
    const MigrationTable version_one = {
        {"sqlite:app_data.db",
         {Migration{1, "create_initial_tables", std::string(tallio::store::kInitialSchema),
                    MigrationKind::forward}}}};
    ASSERT_TRUE(service(version_one)->preload("sqlite:app_data.db"));
    {
        auto db = open_plain(file());
        ASSERT_EQ(
            sqlite3_exec(db.get(),
                         "INSERT INTO clients (name) VALUES ('Ana'), ('berta');"
                         "INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, "
                         "tax_name, tax_rate) VALUES ('invoice', 'F-1', 2, '2025-03-05', '€', 'IVA', 21);"
                         "INSERT INTO document_items (document_id, position, concept) VALUES (1, 0, 'a');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
    }

    ASSERT_TRUE(service()->preload("sqlite:app_data.db"));

    auto db = open_plain(file());
    EXPECT_EQ(scalar(db.get(),
                     "SELECT count(*) || '|' || min(version) || '|' || max(version) FROM "
                     "_tallio_migrations"),
              [] {
                  // Every step once, from the first to the newest (step numbers may leave gaps).
                  const auto steps = tallio::store::app_migrations().at("sqlite:app_data.db");
                  return std::to_string(steps.size()) + "|1|" + std::to_string(steps.back().version);
              }());
    EXPECT_EQ(
        scalar(
            db.get(),
            "SELECT group_concat(name) FROM (SELECT name FROM sqlite_schema WHERE type = 'index' AND name IN "
            "('idx_clients_name', 'idx_items_document_position') ORDER BY name)"),
        "idx_clients_name,idx_items_document_position");
    EXPECT_EQ(scalar(db.get(),
                     "SELECT d.number || '|' || c.name || '|' || i.concept FROM documents d "
                     "JOIN clients c ON c.id = d.client_id JOIN document_items i ON i.document_id = d.id"),
              "F-1|berta|a");
    EXPECT_EQ(scalar(db.get(), "PRAGMA integrity_check"), "ok");
}

TEST_F(SqlMigrations, AFileThatIsNotADatabaseFailsTheOpening) {
    std::filesystem::create_directories(config());
    std::ofstream(file()) << std::string(4096, 'x');

    const auto opened = service()->preload("sqlite:app_data.db");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "file is not a database");
}

TEST_F(SqlMigrations, AStepChangedAfterItWasAppliedIsReportedNotRerun) {
    ASSERT_TRUE(service(one_step("CREATE TABLE t(x);"))->preload("sqlite:test.db"));
    const auto opened = service(one_step("CREATE TABLE t(x, y);"))->preload("sqlite:test.db");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "migration 1 was modified after it was applied");

    auto db = open_plain(file("test.db"));
    EXPECT_EQ(scalar(db.get(), "SELECT count(*) FROM pragma_table_info('t')"), "1");
}

TEST_F(SqlMigrations, AFolderThatCannotBeFoundFailsWithItsMessage) {
    auto broken =
        SqlService::create([]() -> Result<std::filesystem::path> { return tallio::fail("no config dir"); },
                           tallio::store::app_migrations());
    const auto opened = broken->preload("sqlite:app_data.db");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "no config dir");
}

TEST_F(SqlMigrations, AddressesMustNameAFileInsideTheFolder) {
    auto sql = service();
    for (const char* address : {"sqlite:../escape.db", "sqlite:/tmp/escape.db", "sqlite:sub/escape.db",
                                "sqlite:sub\\escape.db", "sqlite:..", "sqlite:.", "sqlite:", "escape.db"}) {
        const auto loaded = handle_and_wait(*sql, tallio::store::SqlCommand::load, {{"db", address}});
        ASSERT_FALSE(loaded) << address;
        EXPECT_THAT(loaded.error(), HasSubstr("invalid database address")) << address;
    }
    EXPECT_FALSE(std::filesystem::exists(config().parent_path() / "escape.db"));
    EXPECT_FALSE(std::filesystem::exists(config()));
}

}  // namespace
