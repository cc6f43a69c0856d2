// Backup and restore of a generated database (bench/seed_db.cpp), run by bench/suite.mjs:
//
//   backup_bench DATABASE RUNS
//
// Works on a copy of DATABASE in a folder of its own. Each run measures, side by side: the baseline,
// a plain `VACUUM INTO` of the database synced to the disk (the simplest consistent copy SQLite
// makes), then a backup into the backups folder, then the restore of that backup. Prints one JSON
// line: the database's size and each measurement's times in milliseconds, run by run.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/json_list.hpp"
#include "services/backup/backup_db.hpp"
#include "services/backup/create_backup.hpp"
#include "services/backup/durable_files.hpp"
#include "services/backup/restore_backup.hpp"
#include "store/statement.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tallio::services::backup;

void require(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "backup_bench: %s\n", what.c_str());
        std::exit(1);
    }
}

double milliseconds(const std::function<void()>& work) {
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void vacuum_into(const fs::path& database, const fs::path& copy) {
    remove_database_file(copy);
    auto db = open_existing(database, OpenMode::read_only);
    require(db.ok(), "open the database");
    require(tallio::store::run_with_text(db->get(), "VACUUM INTO ?1", copy.native()).ok(), "VACUUM INTO");
    require(!sync_path(copy), "sync the copy");
}

}  // namespace

int main(int argc, char** argv) {
    require(argc == 3, "usage: backup_bench DATABASE RUNS");
    const fs::path source = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tallio-backup-bench-" + std::to_string(random()));
    fs::create_directories(root / "config");
    fs::create_directories(root / "data" / "assets");
    const BackupPlaces places{root / "config" / "app_data.db",  root / "config" / "config.json",
                              root / "config" / "display.json", root / "data" / "assets" / "user_logo.png",
                              root / "data" / "backups",        known_schema_version()};
    fs::copy_file(source, places.database);
    require(!replace_file_durably(places.logo_file, std::string(40 * 1024, 'L')), "write the logo");
    require(!replace_file_durably(places.config_file, R"({"language":"es"})"), "write config.json");

    std::vector<double> baseline, backup, restore;
    const auto now = Clock::now();
    for (int run = 0; run < runs; ++run) {
        baseline.push_back(milliseconds([&] { vacuum_into(places.database, root / "vacuum-into.db"); }));
        tallio::Result<BackupSummary> made = tallio::fail("not run");
        backup.push_back(milliseconds(
            [&] { made = create_backup(places, BackupKind::manual, now + std::chrono::hours(2 * run)); }));
        require(made.ok(), made ? "" : made.error());
        tallio::Result<RestoreOutcome> restored = tallio::fail("not run");
        restore.push_back(milliseconds([&] {
            restored =
                restore_backup(places, made->path, now + std::chrono::hours(2 * run + 1),
                               [](const std::function<tallio::Status()>& replace) { return replace(); });
        }));
        require(restored.ok(), restored ? "" : restored.error());
        remove_database_file(made->path);
        remove_database_file(restored->safety.path);
    }
    std::printf("{\"mib\": %.1f, \"baseline\": %s, \"backup\": %s, \"restore\": %s}\n",
                static_cast<double>(fs::file_size(places.database)) / (1024 * 1024),
                json_list(baseline).c_str(), json_list(backup).c_str(), json_list(restore).c_str());
    fs::remove_all(root);
    return 0;
}
