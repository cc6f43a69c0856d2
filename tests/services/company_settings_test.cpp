#include "services/settings/company_settings.hpp"

#include <chrono>
#include <thread>

#include "fixture.hpp"

namespace tallio::testing {
namespace {

using services::CompanySettings;
using services::get_company_settings;
using services::save_company_settings;

class SettingsStore : public ServicesTest {
protected:
    void SetUp() override { create_database(); }
};

TEST_F(SettingsStore, FirstReadGivesTheSchemaDefaults) {
    auto stored = get_company_settings(database_);
    ASSERT_TRUE(stored) << stored.error();
    ASSERT_TRUE(stored.value());
    EXPECT_EQ(*stored.value(), CompanySettings{});
}

TEST_F(SettingsStore, SaveTrimsTextsAndReadsBackWhatWasStored) {
    CompanySettings settings;
    settings.company_name = "\u00A0 Acme S.L. \t";
    settings.logo_path = "  assets/user_logo.png ";
    settings.tax_name = " VAT ";
    settings.tax_rate = 10;
    settings.currency_code = " GBP";
    settings.currency_symbol = "£ ";
    settings.tax_id_label = "\nVAT no.";
    settings.tax_id_value = "  ";
    settings.address = "   ";
    settings.email = " a@b.c ";
    settings.phone = std::nullopt;
    settings.default_irpf = -2.5;
    settings.invoice_prefix = " INV- ";
    settings.quote_prefix = "Q-\r\n";
    settings.next_invoice_no = -7;
    settings.next_quote_no = 9223372036854775807LL;
    ASSERT_TRUE(save_company_settings(database_, settings));

    const CompanySettings expected{"Acme S.L.",  "  assets/user_logo.png ",
                                   "VAT",        10,
                                   "GBP",        "£",
                                   "VAT no.",    "",
                                   "",           "a@b.c",
                                   std::nullopt, -2.5,
                                   "INV-",       "Q-",
                                   -7,           9223372036854775807LL};
    EXPECT_EQ(*get_company_settings(database_).value(), expected);
    EXPECT_EQ(query_text("SELECT typeof(address) || typeof(phone) || typeof(tax_rate) FROM company_settings"),
              "textnullreal");
}

TEST_F(SettingsStore, SaveOverwritesEveryFieldAndStampsUpdatedAt) {
    CompanySettings first;
    first.company_name = "First";
    first.address = "Somewhere";
    first.next_invoice_no = 40;
    ASSERT_TRUE(save_company_settings(database_, first));
    execute("UPDATE company_settings SET updated_at = '2000-01-01 00:00:00'");

    // Saving a record read before a counter moved on sets the counter back: it is written as given.
    CompanySettings second;
    second.company_name = "First";
    ASSERT_TRUE(save_company_settings(database_, second));
    EXPECT_EQ(*get_company_settings(database_).value(), second);
    EXPECT_NE(query_text("SELECT updated_at FROM company_settings"), "2000-01-01 00:00:00");
}

TEST_F(SettingsStore, AMissingRowReadsAsNothingAndIsCreatedAgainBySaving) {
    execute("DELETE FROM company_settings");
    auto stored = get_company_settings(database_);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_FALSE(stored.value());

    CompanySettings settings;
    settings.company_name = "Back";
    ASSERT_TRUE(save_company_settings(database_, settings));
    EXPECT_EQ(query_text("SELECT id || ':' || company_name FROM company_settings"), "1:Back");
}

TEST_F(SettingsStore, EngineFailuresCarryTheCommandPrefix) {
    execute("UPDATE company_settings SET tax_rate = 'twenty'");
    EXPECT_EQ(get_company_settings(database_).error(),
              "get_company_settings: column `tax_rate` holds text, expected a real number");
    execute("UPDATE company_settings SET tax_rate = 21, next_quote_no = 2.5");
    EXPECT_EQ(get_company_settings(database_).error(),
              "get_company_settings: column `next_quote_no` holds a real number, expected an integer");

    execute("DROP TABLE company_settings");
    EXPECT_EQ(get_company_settings(database_).error(),
              "get_company_settings: no such table: company_settings");
    EXPECT_EQ(save_company_settings(database_, CompanySettings{}).error(),
              "save_company_settings: no such table: company_settings");

    execute(
        "CREATE TABLE company_settings (id INTEGER PRIMARY KEY CHECK (id = 1), company_name TEXT NOT NULL,"
        " logo_path TEXT, tax_name TEXT, tax_rate REAL, currency_code TEXT, currency_symbol TEXT,"
        " tax_id_label TEXT, tax_id_value TEXT, address TEXT, email TEXT, phone TEXT, default_irpf REAL,"
        " invoice_prefix TEXT, quote_prefix TEXT, next_invoice_no INTEGER, next_quote_no INTEGER,"
        " updated_at TEXT CHECK (updated_at IS NULL))");
    EXPECT_EQ(save_company_settings(database_, CompanySettings{}).error(),
              "save_company_settings: CHECK constraint failed: updated_at IS NULL");
}

TEST_F(SettingsStore, ASaveWaitsForALockReleasedWithinTheTimeout) {
    auto holder = connect();
    ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(holder.get(), "COMMIT", nullptr, nullptr, nullptr);
    });

    CompanySettings settings;
    settings.company_name = "Patient";
    const auto started = std::chrono::steady_clock::now();
    const auto saved = save_company_settings(database_, settings);
    const auto waited = std::chrono::steady_clock::now() - started;
    release.join();

    ASSERT_TRUE(saved) << saved.error();
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(query_text("SELECT company_name FROM company_settings"), "Patient");
}

// A page's write group (BEGIN IMMEDIATE … COMMIT on the SQL service's connection) may outlast the page's
// own lock wait; the host's write waits for it to end instead of failing.
TEST_F(SettingsStore, ASaveWaitsForAWriteGroupLongerThanThePagesOwnWait) {
    for (const char* end : {"COMMIT", "ROLLBACK"}) {
        auto page = connect();
        ASSERT_EQ(sqlite3_exec(page.get(),
                               "BEGIN IMMEDIATE; INSERT INTO app_prefs (key, value) VALUES ('page', 'kept')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const auto held = store::kPageLockWait + std::chrono::milliseconds(500);
        std::thread release([&page, held, end] {
            std::this_thread::sleep_for(held);
            sqlite3_exec(page.get(), end, nullptr, nullptr, nullptr);
        });
        CompanySettings settings;
        settings.company_name = std::string("After ") + end;
        const auto started = std::chrono::steady_clock::now();
        const auto saved = save_company_settings(database_, settings);
        const auto waited = std::chrono::steady_clock::now() - started;
        release.join();

        ASSERT_TRUE(saved) << end << ": " << saved.error();
        EXPECT_GE(waited, held - std::chrono::milliseconds(100)) << end;
        EXPECT_EQ(query_text("SELECT company_name FROM company_settings"), settings.company_name);
        EXPECT_EQ(query_text("SELECT value FROM app_prefs WHERE key = 'page'"),
                  std::string(end) == "COMMIT" ? std::optional<std::string>("kept") : std::nullopt);
        execute("DELETE FROM app_prefs WHERE key = 'page'");
    }
}

TEST_F(SettingsStore, ASaveGivesUpWhenTheLockOutlastsTheWait) {
    constexpr std::chrono::milliseconds kWait{400};
    services::HostDatabase impatient_database(folders_, kWait);
    auto holder = connect();
    ASSERT_EQ(sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    CompanySettings settings;
    settings.company_name = "Impatient";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(save_company_settings(impatient_database, settings).error(),
              "save_company_settings: database is locked");
    EXPECT_GE(std::chrono::steady_clock::now() - started, kWait - std::chrono::milliseconds(100));
    sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(query_text("SELECT company_name FROM company_settings"), "");
}

// The read keeps its prepared statement between calls; that must neither hold the file's lock (a write of
// another connection, which waits for no lock here, would fail) nor return what was read before.
TEST_F(SettingsStore, RepeatedReadsHoldNoLockAndSeeEveryWriteInBetween) {
    for (const std::string name : {"First", "Second", "Third"}) {
        auto writer = connect();
        ASSERT_EQ(sqlite3_exec(writer.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << name;
        const std::string update = "UPDATE company_settings SET company_name = '" + name + "'; COMMIT";
        ASSERT_EQ(sqlite3_exec(writer.get(), update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << name;
        auto stored = get_company_settings(database_);
        ASSERT_TRUE(stored) << name << ": " << stored.error();
        EXPECT_EQ(stored.value()->company_name, name);
    }
}

TEST_F(SettingsStore, AReadThatFailedWorksAgainOnceTheTableIsBack) {
    execute("UPDATE company_settings SET company_name = 'Back again'");
    ASSERT_TRUE(get_company_settings(database_));
    execute("ALTER TABLE company_settings RENAME TO settings_aside");
    EXPECT_EQ(get_company_settings(database_).error(),
              "get_company_settings: no such table: company_settings");
    execute("ALTER TABLE settings_aside RENAME TO company_settings");
    auto stored = get_company_settings(database_);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored.value()->company_name, "Back again");
}

// A restore closes the connection, replaces the file and lets the next command open it again: the next
// read comes from the new file, not from a statement kept on the old one.
TEST_F(SettingsStore, AfterTheConnectionClosesReadsComeFromTheFileNowInPlace) {
    execute("UPDATE company_settings SET company_name = 'Old file'");
    ASSERT_EQ(get_company_settings(database_).value()->company_name, "Old file");
    database_.close();
    fs::remove(database_path());
    create_database();
    execute("UPDATE company_settings SET company_name = 'New file'");
    auto stored = get_company_settings(database_);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored.value()->company_name, "New file");
}

using HostDatabaseTest = ServicesTest;

// One SQL text per setting, so a failing check names the setting.
std::string pragma(sqlite3* db, const char* sql) {
    auto statement = store::Statement::prepare(db, sql);
    if (!statement) return statement.error();
    auto row = statement->step();
    if (!row || !row.value()) return "no row";
    return statement->column_text(0);
}

TEST_F(HostDatabaseTest, CreatesTheFileWithTheConnectionRulesAndCreatesNoTables) {
    fs::create_directories(config_dir());
    auto db = database_.connection();
    ASSERT_TRUE(db) << db.error();
    EXPECT_TRUE(fs::exists(database_path()));
    EXPECT_EQ(pragma(db.value(), "PRAGMA foreign_keys"), "1");
    EXPECT_EQ(pragma(db.value(), "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(pragma(db.value(), "PRAGMA synchronous"), "2");
    EXPECT_EQ(pragma(db.value(), "PRAGMA cache_size"), "-8192");
    EXPECT_EQ(pragma(db.value(), "PRAGMA busy_timeout"), std::to_string(store::kHostLockWait.count()));
    EXPECT_EQ(query_text("SELECT count(*) FROM sqlite_schema"), "0");
}

TEST_F(HostDatabaseTest, KeepsItsConnectionWhileTheFolderStaysTheSame) {
    fs::create_directories(config_dir());
    auto first = database_.connection();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(database_.connection().value(), first.value());
}

TEST_F(HostDatabaseTest, FailuresNameTheStep) {
    FakeFolders lost(temp_.path());
    lost.lose_config_base();
    services::HostDatabase lost_database(lost);
    EXPECT_EQ(lost_database.connection().error(), "app_config_dir: unknown path");
    EXPECT_EQ(get_company_settings(lost_database).error(), "app_config_dir: unknown path");

    // The configuration folder does not exist: the engine cannot create the file.
    EXPECT_EQ(database_.connection().error(),
              "open db " + database_path().string() + ": unable to open database file");

    // Setting the connection rules reads the file, so a file that is not a database fails there.
    write_file(database_path(), std::string(4096, 'x'));
    EXPECT_EQ(get_company_settings(database_).error(), "pragma: file is not a database");
}

}  // namespace
}  // namespace tallio::testing
