#include "services/backup/restore_backup.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "backup_fixture.hpp"
#include "services/backup/backup_db.hpp"
#include "services/backup/backup_list.hpp"
#include "store/statement.hpp"

namespace tallio::testing {
namespace {

using namespace services::backup;

class RestoreBackupTest : public BackupTest {
protected:
    // The restore's replacement runs as the program runs it: with no connection open meanwhile.
    static Status replace_now(const std::function<Status()>& replace) { return replace(); }

    // Backs up "Ana" with a configuration, a contrast choice and a logo, then changes all four.
    fs::path backup_then_change() {
        add_client("Ana");
        write_file(config_path(), "config of the backup");
        write_file(display_path(), "display of the backup");
        write_file(logo_path(), png("logo of the backup"));
        auto made = create_backup(places(), BackupKind::manual, moment());
        EXPECT_TRUE(made) << made.error();
        add_client("Luis");
        write_file(config_path(), "config of today");
        write_file(display_path(), "display of today");
        write_file(logo_path(), png("logo of today"));
        return made->path;
    }

    void expect_backup_data() {
        EXPECT_EQ(client_names(), "Ana");
        EXPECT_EQ(read_file(config_path()), "config of the backup");
        EXPECT_EQ(read_file(display_path()), "display of the backup");
        EXPECT_EQ(read_file(logo_path()), png("logo of the backup"));
    }

    void expect_todays_data() {
        EXPECT_EQ(client_names(), "Ana,Luis");
        EXPECT_EQ(read_file(config_path()), "config of today");
        EXPECT_EQ(read_file(display_path()), "display of today");
        EXPECT_EQ(read_file(logo_path()), png("logo of today"));
    }

    // Nothing of a restore is left beside the live files.
    void expect_no_leftovers() {
        for (const auto& name : files_in(config_dir())) {
            EXPECT_TRUE(name == "app_data.db" || name == "config.json" || name == "display.json") << name;
        }
        EXPECT_EQ(files_in(data_dir() / "assets"), std::vector<std::string>{"user_logo.png"});
    }
};

TEST_F(RestoreBackupTest, ARestoreBringsBackTheDataTheLogoAndTheConfigurationAfterASafetyBackup) {
    const fs::path source = backup_then_change();

    auto restored = restore_backup(places(), source, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();

    expect_backup_data();
    expect_no_leftovers();
    EXPECT_EQ(restored->restored.path, source);
    EXPECT_EQ(restored->safety.kind, BackupKind::safety);
    EXPECT_EQ(restored->safety.clients, 2);
    // The restored database is the program's again: no backup tables, and it takes writes.
    EXPECT_EQ(
        query_text("SELECT count(*) FROM sqlite_schema WHERE name LIKE '\\_tallio\\_backup%' ESCAPE '\\'"),
        "0");
    add_client("After");
    EXPECT_EQ(client_names(), "Ana,After");

    // The safety backup restores today's data.
    auto back = restore_backup(places(), restored->safety.path, moment(2), replace_now);
    ASSERT_TRUE(back) << back.error();
    expect_todays_data();
}

// The catalogue is copied row by row like every table: names, descriptions, prices, quantities, the
// folded search keys and the ids, with the id counter, so an entry added after the restore takes a new id.
TEST_F(RestoreBackupTest, TheCatalogueOfTheBackupComesBackWholeAndTakesNewEntries) {
    execute(
        "INSERT INTO catalogue_items (name, description, unit_price, default_qty) VALUES "
        "('Diseño web', 'Landing y dos páginas', 450.5, 1), ('=SUMA(A1)', NULL, 10, 2.5), ('Borrada', NULL, "
        "1, 1);"
        "DELETE FROM catalogue_items WHERE name = 'Borrada';");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();
    execute("DELETE FROM catalogue_items; INSERT INTO catalogue_items (name) VALUES ('Hora de hoy');");

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();

    const char* entries =
        "SELECT group_concat(id || '|' || name || '|' || ifnull(description, '-') || '|' || unit_price || "
        "'|' || "
        "default_qty || '|' || name_key, ' ; ') FROM (SELECT * FROM catalogue_items ORDER BY id)";
    EXPECT_EQ(query_text(entries),
              "1|Diseño web|Landing y dos páginas|450.5|1.0|diseno web ; 2|=SUMA(A1)|-|10.0|2.5|=suma(a1)");
    execute("INSERT INTO catalogue_items (name) VALUES ('Nueva')");
    EXPECT_EQ(query_text("SELECT id FROM catalogue_items WHERE name = 'Nueva'"), "4");
}

// A client's DIR3 units travel with it: the restore carries the public administration's codes.
TEST_F(RestoreBackupTest, APublicAdministrationsDir3UnitsComeBackWithItsClient) {
    execute(
        "INSERT INTO clients (id, name, tax_id) VALUES (41, 'Ayuntamiento', 'P2807900B');"
        "INSERT INTO client_public_administration VALUES (41, 'L01280796', 'L01280797', 'LA0001234');");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();
    execute("DELETE FROM client_public_administration; DELETE FROM clients;");

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();
    EXPECT_EQ(
        query_text("SELECT c.name || '|' || accounting_office || '|' || managing_body || '|' || "
                   "processing_unit FROM client_public_administration JOIN clients c ON c.id = client_id"),
        "Ayuntamiento|L01280796|L01280797|LA0001234");
}

// Payments, the payment days and recurring series with their occurrences come back as the backup holds them,
// with the status they gave their invoice, even where the lock of payments would refuse them on the way in
// (an invoice paid in full).
TEST_F(RestoreBackupTest, PaymentsPaymentDaysAndRecurringSeriesComeBackWithTheirInvoices) {
    execute(
        "UPDATE payment_details SET due_days = 45;"
        "INSERT INTO documents (id, type, number, status, issue_date, currency_symbol, tax_name, tax_rate, "
        "total) VALUES (50, 'invoice', 'F-50', 'sent', '2026-01-10', '€', 'IVA', 21, 100);"
        "INSERT INTO document_items (document_id, position, concept) VALUES (50, 0, 'a');"
        "INSERT INTO payments (document_id, paid_on, amount_cents, method, note) VALUES "
        "(50, '2026-01-11', 4000, 'cash', 'señal'), (50, '2026-02-01', 6000, 'transfer', '');"
        "INSERT INTO recurring_series (id, template_id, frequency, starts_on, max_count, paused) VALUES "
        "(7, 50, 'quarter', '2026-01-31', 4, 1);"
        "INSERT INTO recurring_occurrences (series_id, occurrence, falls_on, document_id) VALUES "
        "(7, 0, '2026-01-31', NULL);");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made) << made.error();
    execute(
        "DELETE FROM payments; UPDATE payment_details SET due_days = NULL; DELETE FROM recurring_series;");

    auto restored = restore_backup(places(), made->path, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();

    EXPECT_EQ(query_text("SELECT due_days FROM payment_details"), "45");
    EXPECT_EQ(
        query_text("SELECT group_concat(paid_on || '|' || amount_cents || '|' || method || '|' || note, "
                   "' ; ') FROM (SELECT * FROM payments ORDER BY id)"),
        "2026-01-11|4000|cash|señal ; 2026-02-01|6000|transfer|");
    EXPECT_EQ(query_text("SELECT status || '|' || paid_date FROM documents WHERE id = 50"),
              "paid|2026-02-01");
}

TEST_F(RestoreBackupTest, LookingAtABackupDescribesItAndChangesNothing) {
    const fs::path good = backup_then_change();
    const fs::path offered = good.parent_path().parent_path() / "chosen.tallio-backup";
    fs::copy_file(good, offered);
    const auto backups_before = files_in(backups_dir());

    const auto inspected = inspect_backup(places(), offered);
    ASSERT_TRUE(inspected) << inspected.error();
    EXPECT_EQ(inspected->path, offered);
    EXPECT_EQ(inspected->clients, 1);
    EXPECT_EQ(inspected->size, fs::file_size(offered));
    expect_todays_data();
    expect_no_leftovers();
    EXPECT_EQ(files_in(backups_dir()), backups_before);
}

TEST_F(RestoreBackupTest, ABackupWithoutALogoRemovesTheCurrentOne) {
    add_client("Ana");
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made);
    write_file(logo_path(), png("logo of today"));

    ASSERT_TRUE(restore_backup(places(), made->path, moment(1), replace_now));
    EXPECT_FALSE(fs::exists(logo_path()));
}

// A backup without display.json was made while the system's contrast setting was followed, or by a
// program that did not keep the choice yet: either way the choice made on this machine stays.
TEST_F(RestoreBackupTest, ABackupWithoutAContrastChoiceLeavesTheCurrentOneAsItIs) {
    add_client("Ana");
    write_file(logo_path(), png("logo of the backup"));
    auto made = create_backup(places(), BackupKind::manual, moment());
    ASSERT_TRUE(made);
    for (const std::optional<std::string>& current :
         {std::optional<std::string>(R"({"contrast":"more"})"), std::optional<std::string>()}) {
        if (current) {
            write_file(display_path(), *current);
        } else {
            fs::remove(display_path());
        }
        add_client("Luis");

        ASSERT_TRUE(restore_backup(places(), made->path, moment(1), replace_now));
        EXPECT_EQ(client_names(), "Ana");
        EXPECT_EQ(fs::exists(display_path()), current.has_value());
        if (current) {
            EXPECT_EQ(read_file(display_path()), *current);
        }
        expect_no_leftovers();
    }
}

TEST_F(RestoreBackupTest, TheReplacementRunsWhileTheDatabaseIsClosedAndItsFailureIsReported) {
    const fs::path source = backup_then_change();
    bool ran = false;
    auto restored = restore_backup(places(), source, moment(1), [&](const std::function<Status()>& replace) {
        ran = true;
        return replace();
    });
    ASSERT_TRUE(restored);
    EXPECT_TRUE(ran);

    add_client("Luis");
    const auto refused =
        restore_backup(places(), source, moment(2),
                       [](const std::function<Status()>&) -> Status { return fail("database busy"); });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "restore backup: database busy");
    EXPECT_EQ(client_names(), "Ana,Luis");
    expect_no_leftovers();
}

// The backup's schema is never taken: triggers it lost come back as the program makes them, and
// the lock of issued invoices holds after the restore.
TEST_F(RestoreBackupTest, ABackupWithoutTheLockTriggersIsRestoredWithTheProgramsOwn) {
    const fs::path good = backup_then_change();
    const fs::path copy = good.parent_path().parent_path() / "unlocked.tallio-backup";
    fs::copy_file(good, copy);
    {
        auto db = open_existing(copy, OpenMode::read_write);
        ASSERT_TRUE(store::exec(db->get(),
                                "DROP TRIGGER documents_issued_no_update; "
                                "DROP TRIGGER invoice_records_no_delete; "
                                "DROP TRIGGER document_items_issued_no_delete"));
    }
    auto restored = restore_backup(places(), copy, moment(1), replace_now);
    ASSERT_TRUE(restored) << restored.error();
    expect_backup_data();
    EXPECT_EQ(query_text("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger' AND name IN "
                         "('documents_issued_no_update', 'invoice_records_no_delete', "
                         "'document_items_issued_no_delete')"),
              "3");
    expect_no_leftovers();
}

// Replaced but not opened again: the data from before goes back by itself, and the message says
// where it came from.
TEST_F(RestoreBackupTest, DataThatCannotBeOpenedAfterTheReplacementIsPutBackFromTheSafetyBackup) {
    const fs::path source = backup_then_change();
    int replacements = 0;
    auto restored =
        restore_backup(places(), source, moment(1), [&](const std::function<Status()>& replace) -> Status {
            TRY(replace());
            return ++replacements == 1 ? Status(fail("reopen database: no such table: documents")) : Status();
        });
    ASSERT_FALSE(restored);
    EXPECT_EQ(replacements, 2);
    EXPECT_TRUE(std::regex_match(
        restored.error(), std::regex("restore backup: reopen database: no such table: documents; the data "
                                     "from before the restore was put back from .*/backups/tallio-.*")))
        << restored.error();
    expect_todays_data();
    expect_no_leftovers();
}

struct Refusal {
    const char* what;
    std::function<fs::path(RestoreBackupTest&, const fs::path& good)> make;
    const char* message;  // a pattern of what follows "restore backup: "
};

class RestoreRefusalTest : public RestoreBackupTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RestoreRefusalTest, IsRefusedAndChangesNothing) {
    const fs::path good = backup_then_change();
    const fs::path offered = GetParam().make(*this, good);
    const auto backups_before = files_in(backups_dir());
    const std::string database_before = read_file(database_path());
    const std::regex expected(std::string("restore backup: ") + GetParam().message);

    // Looking at the file first refuses it with the same words, and leaves nothing behind.
    const auto inspected = inspect_backup(places(), offered);
    ASSERT_FALSE(inspected);
    EXPECT_TRUE(std::regex_match(inspected.error(), expected)) << inspected.error();
    expect_no_leftovers();

    const auto refused = restore_backup(places(), offered, moment(1), replace_now);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::regex_match(refused.error(), expected)) << refused.error();
    EXPECT_EQ(read_file(database_path()), database_before);
    expect_todays_data();
    expect_no_leftovers();
    EXPECT_EQ(files_in(backups_dir()), backups_before);
}

// Copies the good backup and changes the copy with one statement.
fs::path altered(RestoreBackupTest& test, const fs::path& good, const std::string& sql) {
    const fs::path copy = good.parent_path().parent_path() / "altered.tallio-backup";
    fs::copy_file(good, copy, fs::copy_options::overwrite_existing);
    auto db = open_existing(copy, OpenMode::read_write);
    EXPECT_TRUE(store::exec(db->get(), sql.c_str()));
    (void)test;
    return copy;
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreRefusalTest,
                         ::testing::
                             Values(Refusal{"missing",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                return good.parent_path() / "gone.tallio-backup";
                                            },
                                            "not a backup file"},
                                    Refusal{"text",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                const fs::path path =
                                                    good.parent_path().parent_path() / "notes.tallio-backup";
                                                (void)base::write_whole_file(path, "these are not the books");
                                                return path;
                                            },
                                            "not a backup file"},
                                    Refusal{
                                        "plain_database",
                                        [](RestoreBackupTest&, const fs::path& good) {
                                            // The live database itself: the program's tables, none of a
                                            // backup's.
                                            const fs::path root =
                                                good.parent_path().parent_path().parent_path().parent_path();
                                            const fs::path copy = root / "plain.tallio-backup";
                                            fs::copy_file(
                                                root / "config" / services::kAppIdentifier / "app_data.db",
                                                copy);
                                            return copy;
                                        },
                                        "not a backup file"},
                                    Refusal{"picture",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                // A picture renamed as a backup.
                                                const fs::path path =
                                                    good.parent_path().parent_path() / "photo.tallio-backup";
                                                (void)base::write_whole_file(
                                                    path, std::string("\x89PNG\r\n\x1a\n", 8) +
                                                              std::string(5000, 'x'));
                                                return path;
                                            },
                                            "not a backup file"},
                                    Refusal{"truncated",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                const fs::path copy =
                                                    good.parent_path().parent_path() / "cut.tallio-backup";
                                                fs::copy_file(good, copy);
                                                fs::resize_file(copy, fs::file_size(copy) / 2);
                                                return copy;
                                            },
                                            // Cut short, it is a damaged backup, not another kind of file.
                                            "the backup failed its integrity check: .*"},
                                    Refusal{"cut_after_its_first_page",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                const fs::path copy =
                                                    good.parent_path().parent_path() / "page.tallio-backup";
                                                fs::copy_file(good, copy);
                                                fs::resize_file(copy, 4096);
                                                return copy;
                                            },
                                            "the backup failed its integrity check: .*"},
                                    Refusal{"cut_inside_its_header",
                                            [](RestoreBackupTest&, const fs::path& good) {
                                                const fs::path copy =
                                                    good.parent_path().parent_path() / "head.tallio-backup";
                                                fs::copy_file(good, copy);
                                                fs::resize_file(copy, 40);
                                                return copy;
                                            },
                                            "the backup failed its integrity check: .*"},
                                    Refusal{"tampered",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "UPDATE clients SET notes = 'Mallory'");
                                            },
                                            "the backup was changed after it was made"},
                                    Refusal{"index_out_of_step",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                // The rows still match the fingerprint; the index on client
                                                // names now claims to hold tax ids, so it disagrees with
                                                // every row.
                                                return altered(test, good,
                                                               "PRAGMA writable_schema = ON; UPDATE "
                                                               "sqlite_schema SET sql = "
                                                               "replace(sql, '(name COLLATE', '(tax_id "
                                                               "COLLATE') WHERE name = "
                                                               "'idx_clients_name'");
                                            },
                                            "the backup failed its integrity check: .*"},
                                    Refusal{"newer_program",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(
                                                    test, good,
                                                    "INSERT INTO _tallio_migrations (version, description, "
                                                    "success, checksum, "
                                                    "execution_time_us) VALUES (99, 'future', 1, '', 0);"
                                                    "UPDATE _tallio_backup SET value = '99' WHERE key = "
                                                    "'schema_version'");
                                            },
                                            "the backup comes from a newer version of the program"},
                                    Refusal{"added_trigger",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(
                                                    test, good,
                                                    "CREATE TRIGGER clients_rewrite AFTER UPDATE ON clients "
                                                    "BEGIN "
                                                    "UPDATE clients SET notes = 'overwritten'; END");
                                            },
                                            "the backup holds a trigger this version does not know: "
                                            "clients_rewrite"},
                                    Refusal{"view_in_place_of_a_table",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "DROP TABLE payment_details; CREATE VIEW "
                                                               "payment_details AS SELECT 1 AS id");
                                            },
                                            "the backup holds a view this version does not know: "
                                            "payment_details"},
                                    Refusal{"generated_column",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "ALTER TABLE clients ADD COLUMN slow INTEGER "
                                                               "GENERATED ALWAYS AS "
                                                               "(length(replace(name, 'a', name))) VIRTUAL");
                                            },
                                            "the backup's table clients has a column this version does not "
                                            "know: slow"},
                                    Refusal{"unknown_table",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good, "CREATE TABLE extra (x)");
                                            },
                                            "the backup holds a table this version does not know: extra"},
                                    Refusal{"changed_migration_checksum",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "UPDATE _tallio_migrations SET checksum = "
                                                               "'x' WHERE version = 6");
                                            },
                                            "the backup's record of migration 6 does not match this "
                                            "version's migration"},
                                    Refusal{
                                        "failed_migration_mark",
                                        [](RestoreBackupTest& test, const fs::path& good) {
                                            return altered(
                                                test, good,
                                                "UPDATE _tallio_migrations SET success = 0 WHERE version = "
                                                "(SELECT max(version) FROM _tallio_migrations);"
                                                "UPDATE _tallio_backup SET value = (SELECT max(version) "
                                                "FROM "
                                                "_tallio_migrations WHERE success) WHERE key = "
                                                "'schema_version'");
                                        },
                                        "the backup's record of migration \\d+ says it failed"},
                                    Refusal{"logo_of_400_mb",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "UPDATE _tallio_backup_files SET content = "
                                                               "zeroblob(400 * 1024 * 1024) "
                                                               "WHERE name = 'assets/user_logo.png'");
                                            },
                                            "the backup's assets/user_logo.png is larger than its limit of "
                                            "10 MB"},
                                    Refusal{"logo_not_an_image",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "UPDATE _tallio_backup_files SET content = "
                                                               "CAST('<svg onload=x>' AS BLOB) "
                                                               "WHERE name = 'assets/user_logo.png'");
                                            },
                                            "the backup's logo is not a PNG, JPEG, GIF or WebP image"},
                                    Refusal{"unknown_file",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "INSERT INTO _tallio_backup_files VALUES "
                                                               "('../outside', x'00')");
                                            },
                                            "the backup carries a file this version does not keep: "
                                            "\\.\\./outside"},
                                    Refusal{"newer_format",
                                            [](RestoreBackupTest& test, const fs::path& good) {
                                                return altered(test, good,
                                                               "UPDATE _tallio_backup SET value = '2' WHERE "
                                                               "key = 'format'");
                                            },
                                            "the backup comes from a newer version of the program"}),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace tallio::testing
