#pragma once

#include <webkit2/webkit2.h>

namespace tallio::host {

// Lets WebKitWebDriver drive `main_view` as the browser "tallio-local". Test builds only.
void allow_automation(WebKitWebContext* context, WebKitWebView* main_view);

}  // namespace tallio::host
