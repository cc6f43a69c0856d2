#pragma once

#include <string_view>

namespace tallio::host {

// host/bridge.js: defines window.__TALLIO_IPC__ and window.__TALLIO_HOST__ in the page.
extern const std::string_view kBridgeScript;

}  // namespace tallio::host
