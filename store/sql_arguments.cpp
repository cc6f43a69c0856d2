#include "store/sql_arguments.hpp"

namespace tallio::store {

namespace {

const nlohmann::json* member(const nlohmann::json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    const auto found = args.find(key);
    return found == args.end() || found->is_null() ? nullptr : &*found;
}

}  // namespace

Result<std::string> text_argument(const nlohmann::json& args, std::string_view key) {
    const nlohmann::json* value = member(args, key);
    if (value == nullptr) return fail("missing argument: " + std::string(key));
    if (!value->is_string()) return fail("invalid argument " + std::string(key) + ": expected text");
    return value->get<std::string>();
}

Result<nlohmann::json> values_argument(const nlohmann::json& args) {
    const nlohmann::json* value = member(args, "values");
    if (value == nullptr) return nlohmann::json::array();
    if (!value->is_array()) return fail("invalid argument values: expected an array");
    return *value;
}

}  // namespace tallio::store
