#include "services/backup/create_backup.hpp"

#include <algorithm>
#include <ctime>

#include "base/file_io.hpp"
#include "services/app_data.hpp"
#include "services/backup/backup_db.hpp"
#include "services/backup/carried_receipts.hpp"
#include "services/backup/durable_files.hpp"
#include "store/statement.hpp"

namespace tallio::services::backup {

namespace {

namespace fs = std::filesystem;

// Two backups made within one second get successive seconds in their names.
constexpr int kNameAttempts = 120;

Failure backup_failure(const std::string& reason) { return fail("create backup: " + reason); }

// Copies the live database page by page with SQLite's backup, in one step: one read transaction, so
// the copy is one consistent moment even while the program writes. Returns the copy, still open.
Result<store::Connection> copy_database(const fs::path& source, const fs::path& copy) {
    auto from = TRY(open_existing(source, OpenMode::read_only));
    auto to = TRY(create_private(copy));
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (backup == nullptr) return fail(sqlite3_errmsg(to.get()));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) return fail(sqlite3_errstr(stepped));
    if (finished != SQLITE_OK) return fail(sqlite3_errmsg(to.get()));
    return to;
}

// Writes the backup to `partial`, checks it and renames it to `target`, unless `wanted` turns down
// the data's fingerprint: then nothing is written. `partial` never survives.
Result<std::optional<BackupSummary>> write_backup(const BackupPlaces& places, const fs::path& partial,
                                                  const fs::path& target, BackupKind kind,
                                                  Clock::time_point now, const BackupWanted& wanted) {
    remove_database_file(partial);
    auto written = [&]() -> Result<std::optional<BackupSummary>> {
        auto files = TRY(files_to_keep(places));
        {
            auto copy = TRY(copy_database(places.database, partial));
            // The receipts the copy links to, read after it: a receipt is stored before its link.
            TRY(add_receipt_files(places, copy.get(), files));
            auto fingerprint = TRY(data_fingerprint(copy.get(), files));
            if (wanted && !wanted(fingerprint)) return std::optional<BackupSummary>();
            TRY(seal_backup(copy.get(), kind, rfc3339_utc(now), files, fingerprint));
        }
        auto checked = TRY(verify_backup(partial, places.schema_version, BackupCheck::written));
        TRY(sync_path(partial));
        TRY(rename_durably(partial, target));
        checked.path = target;
        return std::optional<BackupSummary>(std::move(checked));
    }();
    if (!written || !written.value()) remove_database_file(partial);
    if (!written) return backup_failure(written.error());
    return written;
}

Result<BackupSummary> made(Result<std::optional<BackupSummary>> written) {
    auto summary = TRY(std::move(written));
    if (!summary) return backup_failure("nothing was written");
    return std::move(*summary);
}

fs::path partial_path(const fs::path& target) { return fs::path(target).concat(".partial"); }

// Leftovers of backups that were interrupted (the program was killed while writing one).
void remove_leftovers(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tallio-") && name.find(".tallio-backup.partial") != std::string::npos) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

}  // namespace

std::string backup_file_name(Clock::time_point moment) {
    const std::time_t seconds = Clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "tallio-%Y-%m-%d-%H%M%S.tallio-backup", &local);
    return text;
}

Result<std::vector<StoredFile>> files_to_keep(const BackupPlaces& places) {
    std::vector<StoredFile> files;
    for (const auto& kept : kept_files(places)) {
        std::error_code error;
        if (!fs::exists(kept.path, error)) continue;
        auto bytes = base::read_whole_file(kept.path);
        if (!bytes) return fail("read " + std::string(kept.entry) + ": " + bytes.error());
        files.push_back({std::string(kept.entry), std::move(bytes).value()});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

Result<BackupSummary> create_backup(const BackupPlaces& places, BackupKind kind, Clock::time_point now) {
    return made(create_backup_if(places, kind, now, {}));
}

Result<std::optional<BackupSummary>> create_backup_if(const BackupPlaces& places, BackupKind kind,
                                                      Clock::time_point now, const BackupWanted& wanted) {
    std::error_code error;
    fs::create_directories(places.backups_dir, error);
    if (error) return fail("create backups: " + error.message());
    remove_leftovers(places.backups_dir);

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path target = places.backups_dir / backup_file_name(now + std::chrono::seconds(attempt));
        if (fs::exists(target, error)) continue;
        return write_backup(places, partial_path(target), target, kind, now, wanted);
    }
    return backup_failure("no free file name");
}

Result<BackupSummary> create_backup_at(const BackupPlaces& places, const fs::path& target,
                                       Clock::time_point now) {
    if (!base::check_os_path(target) || !target.is_absolute() || !target.has_filename()) {
        return backup_failure("invalid path");
    }
    return made(write_backup(places, partial_path(target), target, BackupKind::manual, now, {}));
}

}  // namespace tallio::services::backup
