#include "services/host_database.hpp"

namespace tallio::services {

Result<sqlite3*> HostDatabase::connection() {
    auto config = app_config_dir(folders_);
    if (!config) return config.failure();
    const std::filesystem::path file = config.value() / kDatabaseFileName;
    if (connection_ && file == file_) return connection_.get();

    close();
    auto opened = store::open_connection_file(file);
    if (!opened) return fail("open db " + path_text(file) + ": " + opened.error());
    if (auto ruled = store::apply_connection_rules(opened->get(), lock_wait_); !ruled) {
        return fail("pragma: " + ruled.error());
    }
    connection_ = std::move(opened.value());
    file_ = file;
    return connection_.get();
}

Result<sqlite3_stmt*> HostDatabase::kept_statement(std::string_view sql) {
    auto db = connection();
    if (!db) return db.failure();
    if (const auto kept = kept_.find(sql); kept != kept_.end()) return kept->second.get();
    auto prepared = store::Statement::prepare(db.value(), sql);
    if (!prepared) return prepared.failure();
    if (!prepared.value()) return fail("no statement to keep");
    return kept_.emplace(std::string(sql), std::move(prepared.value())).first->second.get();
}

Result<bool> KeptStatementUse::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return fail(sqlite3_errmsg(sqlite3_db_handle(statement_)));
}

}  // namespace tallio::services
