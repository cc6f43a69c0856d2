#include "store/connection.hpp"

#include "store/statement.hpp"
#include "store/text_fold.hpp"

namespace tallio::store {

Result<Connection> open_connection_file(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection db(raw);
    if (code != SQLITE_OK) return fail(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code));
    sqlite3_extended_result_codes(db.get(), 1);
    // The search keys' triggers call fold_text on every write of a document number or a client name.
    TALLIO_TRY_STATUS(register_text_functions(db.get()));
    return db;
}

Status apply_connection_rules(sqlite3* db, std::chrono::milliseconds lock_wait) {
    sqlite3_busy_timeout(db, static_cast<int>(lock_wait.count()));
    return exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
}

Result<Connection> open_connection(const std::filesystem::path& file, std::chrono::milliseconds lock_wait) {
    auto db = open_connection_file(file);
    if (!db) return db;
    TALLIO_TRY_STATUS(apply_connection_rules(db->get(), lock_wait));
    return db;
}

}  // namespace tallio::store
