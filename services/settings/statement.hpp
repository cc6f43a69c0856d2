#pragma once

#include <string_view>

#include "store/result.hpp"
#include "store/sqlite_handle.hpp"

namespace tallio::services {

// Prepares one statement; a failure carries the engine's message.
Result<store::Statement> prepare(sqlite3* db, std::string_view sql);

// Steps a statement that returns no rows to its end; a failure carries the engine's message.
Status run_to_end(sqlite3* db, sqlite3_stmt* statement);

// Prepares and runs one statement that takes one text parameter (?1) and returns no rows; a failure
// carries the engine's message.
Status run_with_text(sqlite3* db, std::string_view sql, std::string_view text);

// Binds UTF-8 text to the numbered parameter `index` (SQLite copies it).
int bind_text(sqlite3_stmt* statement, int index, std::string_view text);

}  // namespace tallio::services
