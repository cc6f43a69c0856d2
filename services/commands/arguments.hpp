#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/result.hpp"

namespace tallio::services {

// Reads one command's arguments by exact key and JSON type. A missing key, null or a value of
// another type fails with a message naming the command and the key.
class ArgumentReader {
public:
    ArgumentReader(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

    Result<std::string> text(std::string_view key) const;

    // An array whose elements are all integers from 0 to 255, as the bytes they stand for.
    Result<std::string> bytes(std::string_view key) const;

    // The member as it is, for a reader of its own (e.g. a record's); present and not null.
    Result<const nlohmann::json*> value(std::string_view key) const;

    // The failure for `key` with the given reason.
    Failure refuse(std::string_view key, std::string_view reason) const;

private:
    Result<const nlohmann::json*> member(std::string_view key) const;

    std::string_view command_;
    const nlohmann::json& args_;
};

}  // namespace tallio::services
