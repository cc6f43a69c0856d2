#include "services/backup/backup_import.hpp"

#include <map>
#include <string>
#include <utility>

#include "services/backup/backup_places.hpp"
#include "services/backup/carried_receipts.hpp"
#include "services/backup/durable_files.hpp"
#include "services/backup/row_copy.hpp"
#include "services/expenses/receipts.hpp"
#include "services/settings/logo.hpp"
#include "store/connection.hpp"
#include "store/migrations.hpp"
#include "store/statement.hpp"

namespace tallio::services::backup {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMegabyte = 1024 * 1024;

bool internal(std::string_view name) {
    return name.starts_with("sqlite_") || name.starts_with("_tallio_backup");
}

// type and name of every schema entry a backup's rows live in or around, SQLite's and the backup's
// own left out.
Result<std::map<std::string, std::string>> schema_entries(sqlite3* db) {
    auto rows = TRY(store::Statement::prepare(db, "SELECT name, type FROM sqlite_schema"));
    std::map<std::string, std::string> entries;
    while (TRY(rows.step())) {
        std::string name = rows.column_text(0);
        if (!internal(name)) entries.emplace(std::move(name), rows.column_text(1));
    }
    return entries;
}

// Each column of a table as "name type notnull default pk hidden".
Result<std::vector<std::string>> columns_of(sqlite3* db, const std::string& table) {
    auto rows = TRY(store::Statement::prepare(db,
                                              "SELECT name, type, \"notnull\", dflt_value, pk, hidden "
                                              "FROM pragma_table_xinfo(?1)"));
    TRY(rows.bind_text(1, table));
    std::vector<std::string> columns;
    while (TRY(rows.step())) {
        std::string column;
        for (int i = 0; i < 6; ++i) column += rows.column_text(i) + (i < 5 ? " " : "");
        columns.push_back(std::move(column));
    }
    return columns;
}

std::string column_name(const std::string& description) {
    return description.substr(0, description.find(' '));
}

std::vector<store::Migration> steps_up_to(const std::vector<store::Migration>& migrations,
                                          std::int64_t version) {
    std::vector<store::Migration> steps;
    for (const auto& migration : migrations) {
        if (migration.version <= version) steps.push_back(migration);
    }
    return steps;
}

// A database in memory made by the program's migrations up to `version`.
Result<store::Connection> reference(std::int64_t version, const std::vector<store::Migration>& migrations) {
    auto db = store::open_connection_file(":memory:");
    if (!db) return db;
    TRY(store::apply_migrations(db->get(), steps_up_to(migrations, version)));
    return db;
}

Status check_migration_records(sqlite3* offered, const std::vector<store::Migration>& migrations) {
    auto rows =
        TRY(store::Statement::prepare(offered, "SELECT version, success, checksum FROM _tallio_migrations"));
    while (true) {
        if (!TRY(rows.step())) return {};
        const std::int64_t version = sqlite3_column_int64(rows.get(), 0);
        const std::string named = "the backup's record of migration " + std::to_string(version);
        if (sqlite3_column_int(rows.get(), 1) != 1) return fail(named + " says it failed");
        const store::Migration* known = nullptr;
        for (const auto& migration : migrations) {
            if (migration.version == version) known = &migration;
        }
        if (known == nullptr) return fail(named + " names a migration this version does not know");
        if (rows.column_text(2) != store::migration_checksum(known->sql))
            return fail(named + " does not match this version's migration");
    }
}

// The row id counters of AUTOINCREMENT tables never go back below the backup's.
Status copy_counters(sqlite3* from, sqlite3* to) {
    auto has =
        TRY(store::Statement::prepare(from, "SELECT 1 FROM sqlite_schema WHERE name = 'sqlite_sequence'"));
    if (!TRY(has.step())) return {};
    auto counters = TRY(store::Statement::prepare(from, "SELECT name, seq FROM sqlite_sequence"));
    auto raise =
        TRY(store::Statement::prepare(to,
                                      "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1 "
                                      "AND EXISTS (SELECT 1 FROM sqlite_schema "
                                      "WHERE type = 'table' AND name = ?1)"));
    while (true) {
        if (!TRY(counters.step())) return {};
        TRY(raise.bind_text(1, counters.column_text(0)));
        TRY(raise.bind_integer(2, sqlite3_column_int64(counters.get(), 1)));
        TRY(raise.run());
        sqlite3_reset(raise.get());
    }
}

Status refuse_broken_links(sqlite3* db) {
    auto broken =
        TRY(store::Statement::prepare(db, "SELECT \"table\", rowid, parent FROM pragma_foreign_key_check"));
    if (!TRY(broken.step())) return {};
    return fail("the backup's row " + broken.column_text(1) + " of " + broken.column_text(0) +
                " refers to a row of " + broken.column_text(2) + " it does not hold");
}

bool is_image(std::string_view bytes) {
    const auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
    return starts("\x89PNG") || starts("\xff\xd8\xff") || starts("GIF87a") || starts("GIF89a") ||
           (starts("RIFF") && bytes.substr(8, 4) == "WEBP");
}

}  // namespace

std::uintmax_t largest_carried_file(std::string_view name) {
    if (name == kStoredLogoPath) return kLargestLogoBytes;
    if (receipt_of_entry(name)) return expenses::kLargestReceiptBytes;
    return kMegabyte;
}

Status check_carried_files(sqlite3* offered) {
    // Sizes first: reading a file over the limit for a value fails without saying which.
    auto rows = TRY(store::Statement::prepare(
        offered, "SELECT name, typeof(content), length(content) FROM _tallio_backup_files"));
    const auto kept = kept_files(BackupPlaces{});
    while (TRY(rows.step())) {
        const std::string name = rows.column_text(0);
        bool known = receipt_of_entry(name).has_value();
        for (const auto& file : kept) known = known || file.entry == name;
        if (!known) return fail("the backup carries a file this version does not keep: " + name);
        if (rows.column_text(1) != "blob") return fail("the backup's " + name + " is not stored as a file");
        const auto size = static_cast<std::uintmax_t>(sqlite3_column_int64(rows.get(), 2));
        if (size > largest_carried_file(name)) {
            return fail("the backup's " + name + " is larger than its limit of " +
                        std::to_string(largest_carried_file(name) / kMegabyte) + " MB");
        }
    }
    auto logo =
        TRY(store::Statement::prepare(offered, "SELECT content FROM _tallio_backup_files WHERE name = ?1"));
    TRY(logo.bind_text(1, kStoredLogoPath));
    if (!TRY(logo.step())) return {};
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(logo.get(), 0));
    const std::string_view content(bytes != nullptr ? bytes : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(logo.get(), 0)));
    if (!is_image(content)) return fail("the backup's logo is not a PNG, JPEG, GIF or WebP image");
    return {};
}

Status check_known_schema(sqlite3* offered, std::int64_t version,
                          const std::vector<store::Migration>& migrations) {
    TRY(check_migration_records(offered, migrations));
    auto made = TRY(reference(version, migrations));
    auto expected = TRY(schema_entries(made.get()));
    auto found = TRY(schema_entries(offered));
    for (const auto& [name, type] : found) {
        const auto known = expected.find(name);
        if (known == expected.end() || known->second != type)
            return fail("the backup holds " + std::string(type == "index" ? "an " : "a ") + type +
                        " this version does not know: " + name);
        if (type != "table") continue;
        const auto theirs = TRY(columns_of(offered, name));
        const auto ours = TRY(columns_of(made.get(), name));
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            if (i >= ours.size() || theirs[i] != ours[i])
                return fail("the backup's table " + name +
                            " has a column this version does not know: " + column_name(theirs[i]));
        }
        if (theirs.size() < ours.size())
            return fail("the backup's table " + name + " lacks the column " +
                        column_name(ours[theirs.size()]));
    }
    for (const auto& [name, type] : expected) {
        if (type == "table" && !found.contains(name)) return fail("the backup lacks the table " + name);
    }
    return {};
}

Status import_rows(sqlite3* offered, const fs::path& fresh, std::int64_t version,
                   const std::vector<store::Migration>& migrations) {
    remove_database_file(fresh);
    auto db = TRY(store::open_connection(fresh, store::kHostLockWait));
    TRY(store::apply_migrations(db.get(), steps_up_to(migrations, version)));
    auto entries = TRY(schema_entries(db.get()));
    // The rows go in as the backup holds them: no trigger of the program rewrites or refuses them on
    // the way (the lock would refuse the lines of an invoice whose record is already in).
    TRY(set_triggers(db.get(), false));
    TRY(store::exec(db.get(), "PRAGMA foreign_keys = OFF; BEGIN IMMEDIATE"));
    const Status copied = [&]() -> Status {
        for (const auto& [table, type] : entries) {
            if (type != "table") continue;
            TRY(store::exec(db.get(), ("DELETE FROM " + quoted_name(table)).c_str()));
            if (auto rows = copy_rows(offered, db.get(), table); !rows)
                return fail("the backup's table " + table + ": " + rows.error());
        }
        TRY(copy_counters(offered, db.get()));
        return refuse_broken_links(db.get());
    }();
    if (!copied) {
        (void)store::exec(db.get(), "ROLLBACK");
        return copied;
    }
    TRY(store::exec(db.get(), "COMMIT; PRAGMA foreign_keys = ON"));
    TRY(set_triggers(db.get(), true));
    return store::apply_migrations(db.get(), migrations);
}

}  // namespace tallio::services::backup
