#include "services/settings/statement.hpp"

namespace tallio::services {

Result<store::Statement> prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    store::Statement statement(raw);
    if (code != SQLITE_OK) return fail(sqlite3_errmsg(db));
    return statement;
}

Status run_to_end(sqlite3* db, sqlite3_stmt* statement) {
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW) code = sqlite3_step(statement);
    if (code != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    return {};
}

Status run_with_text(sqlite3* db, std::string_view sql, std::string_view text) {
    auto statement = prepare(db, sql);
    if (!statement) return statement.failure();
    if (const int code = bind_text(statement->get(), 1, text); code != SQLITE_OK)
        return fail(sqlite3_errstr(code));
    return run_to_end(db, statement->get());
}

int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty view must bind the empty text.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace tallio::services
