#include "services/backup/restore_backup.hpp"

#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "base/file_io.hpp"
#include "services/backup/backup_db.hpp"
#include "services/backup/backup_import.hpp"
#include "services/backup/carried_receipts.hpp"
#include "services/backup/carry_records.hpp"
#include "services/backup/durable_files.hpp"
#include "store/connection.hpp"
#include "store/database_open.hpp"

namespace tallio::services::backup {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path staged(const fs::path& target) { return fs::path(target).concat(".restoring"); }
// The private copy of the offered file, which is only read: the data is rebuilt from it at staged().
fs::path offered(const fs::path& database) { return fs::path(database).concat(".offered"); }
fs::path journal_path(const BackupPlaces& places) {
    return places.database.parent_path() / "restore.journal";
}

Failure restore_failure(const std::string& reason) { return fail("restore backup: " + reason); }

void notify(const RestoreObserver& observe, RestoreStep step) {
    if (observe) observe(step);
}

void remove_staged(const BackupPlaces& places) {
    remove_database_file(offered(places.database));
    remove_database_file(staged(places.database));
    for (const auto& kept : kept_files(places)) {
        std::error_code ignored;
        fs::remove(staged(kept.path), ignored);
    }
    remove_staged_receipts(places);
}

const StoredFile* find_file(const std::vector<StoredFile>& files, std::string_view name) {
    for (const auto& file : files) {
        if (file.name == name) return &file;
    }
    return nullptr;
}

Status write_synced(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return fail(error.message());
    TRY(base::write_whole_file(path, bytes));
    return sync_path(path);
}

// Copies a file offered for a restore to `copy`, where nothing else changes it while it is read,
// refusing what is not a regular file or is over the size limit.
Status copy_offered(const fs::path& source, const fs::path& copy) {
    std::error_code error;
    if (!base::check_os_path(source) || !fs::is_regular_file(source, error)) return fail("not a backup file");
    if (fs::file_size(source, error) > kLargestBackup)
        return fail("the backup is larger than the limit of " + std::to_string(kLargestBackup >> 20) + " MB");
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing, error);
    if (error) return fail(error.message());
    return {};
}

// Builds the program's database at the staged place from the rows of the checked copy of the backup
// (backup_import.hpp), opens it as the program will, and writes the files the backup carries beside
// their targets. Returns the journal that puts them in place: the database is always replaced; a kept
// file is replaced when the backup carries it, and otherwise kept or removed as kept_files says
// (config.json and display.json stay, the logo goes); the receipts it carries are added beside those
// already in place, which are the same bytes under the same names.
Result<json> stage_files(const BackupPlaces& places, std::int64_t version, bool carry_records,
                         const RestoreObserver& observe) {
    std::vector<StoredFile> files;
    {
        auto db = TRY(open_offered(offered(places.database)));
        files = TRY(read_stored_files(db.get()));
        TRY(import_rows(db.get(), staged(places.database), version, known_migrations()));
    }
    notify(observe, RestoreStep::imported);
    if (carry_records) {
        auto restored = TRY(store::open_connection(staged(places.database), store::kHostLockWait));
        auto today = TRY(open_existing(places.database, OpenMode::read_only));
        TRY(carry_newer_records(restored.get(), today.get()));
    }
    remove_database_file(offered(places.database));
    // The next start opens the data this way: data it could not open never replaces the current.
    if (auto reopened = store::open_database(staged(places.database), known_migrations()); !reopened)
        return fail("the restored data could not be opened: " + reopened.error());
    TRY(sync_path(staged(places.database)));

    json journal = {{"database", "replace"}};
    for (const auto& kept : kept_files(places)) {
        const std::string key(kept.journal_key);
        const auto* carried = find_file(files, kept.entry);
        if (carried == nullptr) {
            journal[key] = kept.when_not_carried == WhenNotCarried::remove ? "remove" : "keep";
            continue;
        }
        if (const Status written = write_synced(staged(kept.path), carried->bytes); !written) {
            return fail(std::string(kept.entry) + ": " + written.error());
        }
        journal[key] = "replace";
    }
    TRY(stage_receipts(places, files, journal));
    return journal;
}

// Puts staged files in place as the journal says. Safe to run again after an interruption: a file
// already moved has no staged copy left.
Status apply_journal(const BackupPlaces& places, const json& journal) {
    const auto put = [](const fs::path& target, bool database) -> Status {
        std::error_code error;
        if (!fs::exists(staged(target), error)) return {};
        // A journal left beside the old database must not be applied to the new one.
        if (database) {
            for (const char* suffix : {"-journal", "-wal", "-shm"})
                fs::remove(fs::path(target).concat(suffix), error);
        }
        return rename_durably(staged(target), target);
    };
    if (journal.value("database", "") == "replace") TRY(put(places.database, true));
    TRY(apply_receipts(places, journal));
    // A journal written before a file was kept has no member for it: that file stays as it is.
    for (const auto& kept : kept_files(places)) {
        const std::string action = journal.value(std::string(kept.journal_key), "");
        if (action == "replace") TRY(put(kept.path, false));
        if (action == "remove") {
            std::error_code error;
            fs::remove(kept.path, error);
            if (error) return fail(std::string(kept.entry) + ": " + error.message());
        }
    }
    return {};
}

Status replace_files(const BackupPlaces& places, const json& journal, const RestoreObserver& observe) {
    if (const Status written = replace_file_durably(journal_path(places), journal.dump()); !written) {
        return fail("journal: " + written.error());
    }
    notify(observe, RestoreStep::journal_written);
    TRY(apply_journal(places, journal));
    notify(observe, RestoreStep::files_replaced);
    std::error_code error;
    fs::remove(journal_path(places), error);
    (void)sync_path(journal_path(places).parent_path());
    return {};
}

// Puts the data of the safety backup back in place, as a restore of it would, when the restored data
// was replaced but could not be opened. Today's records are those of the safety backup and more:
// nothing is carried from data that does not open.
Status put_back(const BackupPlaces& places, const fs::path& safety, const ReplaceWhileClosed& while_closed) {
    remove_staged(places);
    std::error_code error;
    fs::copy_file(safety, offered(places.database), fs::copy_options::overwrite_existing, error);
    if (error) return fail(error.message());
    auto checked = verify_backup(offered(places.database), places.schema_version);
    auto journal =
        checked ? stage_files(places, checked->schema_version, false, {}) : Result<json>(checked.failure());
    if (!journal) {
        remove_staged(places);
        return journal.failure();
    }
    return while_closed([&] { return replace_files(places, journal.value(), {}); });
}

}  // namespace

Result<RestoreOutcome> restore_backup(const BackupPlaces& places, const fs::path& source,
                                      Clock::time_point now, const ReplaceWhileClosed& while_closed,
                                      const RestoreObserver& observe) {
    remove_staged(places);
    // The backup is checked as copied, so a file changed meanwhile cannot slip past the check.
    if (const Status copied = copy_offered(source, offered(places.database)); !copied) {
        remove_staged(places);
        return restore_failure(copied.error());
    }
    std::error_code error;
    // A file that does not even describe itself as a backup is turned down before any work.
    if (auto described = read_backup_summary(offered(places.database)); !described) {
        remove_staged(places);
        return restore_failure(described.error());
    }
    // The full check of the backup and the safety backup of the current data read different files:
    // they run side by side.
    auto safety_made =
        std::async(std::launch::async, [&] { return create_backup(places, BackupKind::safety, now); });
    auto restored = verify_backup(offered(places.database), places.schema_version);
    auto safety = safety_made.get();
    if (!restored) {
        // Refused: the safety backup made meanwhile goes too, so nothing has changed.
        if (safety) remove_database_file(safety->path);
        remove_staged(places);
        return restore_failure(restored.error());
    }
    restored->path = source;
    notify(observe, RestoreStep::checked);

    if (!safety) {
        remove_staged(places);
        return restore_failure("the safety backup failed: " + safety.error());
    }
    notify(observe, RestoreStep::safety_made);

    auto journal = stage_files(places, restored->schema_version, true, observe);
    if (!journal) {
        // Refused before anything was replaced: as for a failed check, nothing has changed.
        remove_database_file(safety->path);
        remove_staged(places);
        return restore_failure(journal.error());
    }
    notify(observe, RestoreStep::staged);

    bool in_place = false;
    const Status replaced = while_closed([&] {
        Status done = replace_files(places, journal.value(), observe);
        in_place = static_cast<bool>(done);
        return done;
    });
    if (!replaced && in_place) {
        // The files were replaced but the program could not open them again: the data from before
        // goes back by itself, so the program keeps working.
        const std::string kept = safety->path.string();
        if (auto back = put_back(places, safety->path, while_closed); !back) {
            return restore_failure(replaced.error() +
                                   "; putting back the data from before the restore failed (" + back.error() +
                                   "): it is kept in " + kept);
        }
        return restore_failure(replaced.error() + "; the data from before the restore was put back from " +
                               kept);
    }
    if (!replaced) {
        // Before the journal exists nothing has changed; after it, the next start completes the restore.
        if (!fs::exists(journal_path(places), error)) remove_staged(places);
        return restore_failure(replaced.error());
    }
    notify(observe, RestoreStep::finished);
    return RestoreOutcome{std::move(restored.value()), std::move(safety.value())};
}

Result<BackupSummary> inspect_backup(const BackupPlaces& places, const fs::path& source) {
    const fs::path copy = fs::path(places.database).concat(".inspected");
    remove_database_file(copy);
    auto checked = [&]() -> Result<BackupSummary> {
        TRY(copy_offered(source, copy));
        return verify_backup(copy, places.schema_version);
    }();
    remove_database_file(copy);
    if (!checked) return restore_failure(checked.error());
    checked->path = source;
    return checked;
}

Status finish_interrupted_restore(const BackupPlaces& places) {
    const auto text = base::read_whole_file(journal_path(places));
    if (!text) {
        remove_staged(places);
        return {};
    }
    const json journal = json::parse(text.value(), nullptr, false);
    if (journal.is_object()) TRY(apply_journal(places, journal));
    remove_staged(places);
    std::error_code error;
    fs::remove(journal_path(places), error);
    return {};
}

}  // namespace tallio::services::backup
