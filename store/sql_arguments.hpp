#pragma once

#include <nlohmann/json.hpp>

#include "store/arguments.hpp"

namespace tallio::store {

// The reader of a SQL command's arguments ("db", "query", "values"). A null member counts as left
// out: "missing argument: db", "invalid argument query: expected text".
ArgumentReader sql_arguments(const nlohmann::json& args);

}  // namespace tallio::store
