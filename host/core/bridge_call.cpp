#include "host/core/bridge_call.hpp"

#include <array>
#include <utility>

namespace tallio::host {

namespace {

using nlohmann::json;

struct Grant {
    std::string_view command;
    Handler handler;
};

// The service commands the main window's pages may call. The host's own commands need no grant.
constexpr std::array<Grant, 7> kPermissionSet{{
    {"plugin:sql|load", Handler::sql},
    {"plugin:sql|execute", Handler::sql},
    {"plugin:sql|select", Handler::sql},
    {"plugin:sql|close", Handler::sql},
    {"plugin:dialog|open", Handler::dialog},
    {"plugin:dialog|save", Handler::dialog},
    {"plugin:dialog|message", Handler::dialog},
}};

constexpr std::string_view kServicePrefix = "plugin:";

Failure not_allowed(std::string_view command) {
    return fail("command " + std::string(command) + " not allowed");
}

}  // namespace

bool is_app_uri(std::string_view uri) {
    if (!uri.starts_with(kAppOrigin)) return false;
    const auto rest = uri.substr(kAppOrigin.size());
    return rest.empty() || rest.starts_with('/');
}

Result<BridgeCall> read_bridge_call(std::string_view envelope, std::string_view page_uri) {
    const json message = json::parse(envelope, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
        return fail("invalid command message: expected {\"cmd\": string, \"args\": object}");
    }
    std::string command = message["cmd"].get<std::string>();
    json args = message.value("args", json::object());
    if (args.is_null()) args = json::object();
    if (!args.is_object()) return fail("invalid args for command " + command + ": expected an object");

    if (!is_app_uri(page_uri)) return not_allowed(command);

    if (!command.starts_with(kServicePrefix)) {
        std::string operation = command;
        return BridgeCall{Handler::host, std::move(command), std::move(operation), std::move(args)};
    }
    for (const auto& grant : kPermissionSet) {
        if (grant.command != command) continue;
        std::string operation = command.substr(command.find('|') + 1);
        return BridgeCall{grant.handler, std::move(command), std::move(operation), std::move(args)};
    }
    return not_allowed(command);
}

}  // namespace tallio::host
