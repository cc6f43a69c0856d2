#include "services/settings/open_db.hpp"

namespace tallio::services {

Result<store::Connection> open_db(const FolderResolver& folders) {
    auto config = app_config_dir(folders);
    if (!config) return config.failure();
    const std::filesystem::path file = config.value() / kDatabaseFileName;

    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    store::Connection db(raw);
    if (code != SQLITE_OK) {
        const char* reason = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
        return fail("open db " + path_text(file) + ": " + reason);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    if (sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(std::string("pragma: ") + sqlite3_errmsg(db.get()));
    }
    return db;
}

}  // namespace tallio::services
