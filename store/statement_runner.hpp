#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string_view>

#include "store/result.hpp"

namespace tallio::store {

// Runs one statement whose numbered placeholders ("$1" or "?1") take the matching element of `values`.
// Answers [rowsAffected, lastInsertId].
Result<nlohmann::json> run_execute(sqlite3* db, std::string_view query, const nlohmann::json& values);

// Runs one statement and answers its rows as objects of column name (or alias) → value.
Result<nlohmann::json> run_select(sqlite3* db, std::string_view query, const nlohmann::json& values);

}  // namespace tallio::store
