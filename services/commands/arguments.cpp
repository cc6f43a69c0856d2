#include "services/commands/arguments.hpp"

namespace tallio::services {
namespace {

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return std::string("invalid type: ") + value.type_name() + ", expected " + std::string(expected);
}

}  // namespace

Failure ArgumentReader::refuse(std::string_view key, std::string_view reason) const {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                "`: " + std::string(reason));
}

Result<const nlohmann::json*> ArgumentReader::member(std::string_view key) const {
    if (!args_.is_object()) return refuse(key, "missing key");
    const auto it = args_.find(key);
    if (it == args_.end()) return refuse(key, "missing key");
    return &*it;
}

Result<std::string> ArgumentReader::text(std::string_view key) const {
    auto value = member(key);
    if (!value) return value.failure();
    if (!value.value()->is_string()) return refuse(key, invalid_type(*value.value(), "a string"));
    return value.value()->get<std::string>();
}

Result<std::string> ArgumentReader::bytes(std::string_view key) const {
    auto value = member(key);
    if (!value) return value.failure();
    const nlohmann::json& array = *value.value();
    if (!array.is_array()) return refuse(key, invalid_type(array, "an array of integers from 0 to 255"));
    std::string bytes;
    bytes.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        const nlohmann::json& element = array[i];
        const bool in_range = element.is_number_integer() &&
                              (element.is_number_unsigned()
                                   ? element.get<std::uint64_t>() <= 255
                                   : element.get<std::int64_t>() >= 0 && element.get<std::int64_t>() <= 255);
        if (!in_range) {
            const std::string found = element.is_number()
                                          ? "invalid value: " + element.dump()
                                          : std::string("invalid type: ") + element.type_name();
            return refuse(
                key, "element " + std::to_string(i) + ": " + found + ", expected an integer from 0 to 255");
        }
        bytes.push_back(static_cast<char>(element.get<std::uint8_t>()));
    }
    return bytes;
}

Result<const nlohmann::json*> ArgumentReader::value(std::string_view key) const {
    auto value = member(key);
    if (!value) return value.failure();
    if (value.value()->is_null()) return refuse(key, invalid_type(*value.value(), "an object"));
    return value;
}

}  // namespace tallio::services
