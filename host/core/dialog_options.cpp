#include "host/core/dialog_options.hpp"

#include <cctype>

namespace tallio::host {

namespace {

using nlohmann::json;

Failure invalid(std::string_view command, std::string_view key, std::string_view expected) {
    return fail("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                "`: expected " + std::string(expected));
}

// Absent and null both mean "not given".
const json* member(const json& args, const char* key) {
    const auto it = args.find(key);
    return it == args.end() || it->is_null() ? nullptr : &*it;
}

Result<std::optional<std::string>> optional_text(std::string_view command, const json& args,
                                                 const char* key) {
    const json* value = member(args, key);
    if (value == nullptr) return std::optional<std::string>{};
    if (!value->is_string()) return invalid(command, key, "a string");
    return std::optional<std::string>{value->get<std::string>()};
}

Result<bool> optional_flag(std::string_view command, const json& args, const char* key) {
    const json* value = member(args, key);
    if (value == nullptr) return false;
    if (!value->is_boolean()) return invalid(command, key, "a boolean");
    return value->get<bool>();
}

Result<std::vector<FileFilter>> filters(std::string_view command, const json& args) {
    constexpr std::string_view expected = "a list of {name: string, extensions: [string]}";
    std::vector<FileFilter> out;
    const json* value = member(args, "filters");
    if (value == nullptr) return out;
    if (!value->is_array()) return invalid(command, "filters", expected);
    for (const auto& item : *value) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("extensions") || !item["extensions"].is_array()) {
            return invalid(command, "filters", expected);
        }
        FileFilter filter{item["name"].get<std::string>(), {}};
        for (const auto& extension : item["extensions"]) {
            if (!extension.is_string()) return invalid(command, "filters", expected);
            filter.extensions.push_back(extension.get<std::string>());
        }
        out.push_back(std::move(filter));
    }
    return out;
}

}  // namespace

Result<OpenDialogOptions> read_open_options(const json& args) {
    constexpr std::string_view command = "plugin:dialog|open";
    OpenDialogOptions options;
    auto title = optional_text(command, args, "title");
    if (!title) return title.failure();
    auto filter_list = filters(command, args);
    if (!filter_list) return filter_list.failure();
    auto multiple = optional_flag(command, args, "multiple");
    if (!multiple) return multiple.failure();
    auto directory = optional_flag(command, args, "directory");
    if (!directory) return directory.failure();
    auto default_path = optional_text(command, args, "defaultPath");
    if (!default_path) return default_path.failure();
    return OpenDialogOptions{std::move(title).value(), std::move(filter_list).value(), multiple.value(),
                             directory.value(), std::move(default_path).value()};
}

Result<SaveDialogOptions> read_save_options(const json& args) {
    constexpr std::string_view command = "plugin:dialog|save";
    auto title = optional_text(command, args, "title");
    if (!title) return title.failure();
    auto filter_list = filters(command, args);
    if (!filter_list) return filter_list.failure();
    auto default_path = optional_text(command, args, "defaultPath");
    if (!default_path) return default_path.failure();
    return SaveDialogOptions{std::move(title).value(), std::move(filter_list).value(),
                             std::move(default_path).value()};
}

Result<MessageDialogOptions> read_message_options(const json& args) {
    constexpr std::string_view command = "plugin:dialog|message";
    auto title = optional_text(command, args, "title");
    if (!title) return title.failure();
    const json* message = member(args, "message");
    if (message == nullptr || !message->is_string()) return invalid(command, "message", "a string");
    auto kind = optional_text(command, args, "kind");
    if (!kind) return kind.failure();
    MessageKind message_kind = MessageKind::info;
    if (kind.value() == "warning") {
        message_kind = MessageKind::warning;
    } else if (kind.value() == "error") {
        message_kind = MessageKind::error;
    } else if (kind.value() && kind.value() != "info") {
        return invalid(command, "kind", "\"info\", \"warning\" or \"error\"");
    }
    return MessageDialogOptions{std::move(title).value(), message->get<std::string>(), message_kind};
}

std::string extension_pattern(std::string_view extension) {
    if (extension == "*") return "*";
    std::string pattern = "*.";
    for (const char c : extension) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(byte));
            pattern += static_cast<char>(std::toupper(byte));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

}  // namespace tallio::host
