#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "store/result.hpp"

namespace tallio::host {

// The one origin whose pages may use the command bridge.
inline constexpr std::string_view kAppOrigin = "tallio://localhost";

enum class Handler { host, sql, dialog };

// One checked call from the page: who serves it, under which name, with which arguments.
struct BridgeCall {
    Handler handler;
    std::string command;    // the name the page used
    std::string operation;  // for a service: the part after "|" ("select", "save"); else the command
    nlohmann::json args;    // always an object
};

// Reads the page's envelope {"cmd": text, "args": object?} and checks it against the permission
// set of the main window for a page at `page_uri`. Failures are the texts the page receives.
Result<BridgeCall> read_bridge_call(std::string_view envelope, std::string_view page_uri);

// True when `uri` is a document of the program's own origin.
bool is_app_uri(std::string_view uri);

}  // namespace tallio::host
