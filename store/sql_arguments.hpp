#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/result.hpp"

namespace tallio::store {

// The text argument `key` of a SQL command ("db", "query").
Result<std::string> text_argument(const nlohmann::json& args, std::string_view key);

// The `values` argument: an array, empty when the key is missing or null.
Result<nlohmann::json> values_argument(const nlohmann::json& args);

}  // namespace tallio::store
