#pragma once

#include <string_view>

namespace tallio::crash {

// tests/crash/page_writes.json: the statements the page sends to save and delete documents, by role
// (the page's own tests keep the file equal to what it sends).
extern const std::string_view kPageWrites;

// tests/crash/recurring_writes.json: the statements of the write group in which the page makes one
// recurring invoice's draft, by role (kept equal to what the page sends by the page's tests).
extern const std::string_view kRecurringWrites;

}  // namespace tallio::crash
