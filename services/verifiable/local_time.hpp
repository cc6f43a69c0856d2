#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallio::services::verifiable {

// A moment with the offset from UTC that the system's time zone had then.
struct LocalTime {
    std::chrono::sys_seconds utc;
    std::chrono::minutes utc_offset{0};
};

// Where the records take the time from: the system clock, or a fixed one in tests.
using Clock = std::function<LocalTime()>;

// Now, with the system time zone's offset.
LocalTime local_now();

// The local calendar day, "YYYY-MM-DD".
std::string local_day(const LocalTime& time);

// The time as records write it, e.g. "2024-01-01T19:20:30+01:00".
std::string local_timestamp(const LocalTime& time);

// The moment a timestamp of that form names; nothing for text of another form.
std::optional<std::chrono::sys_seconds> parse_timestamp(std::string_view text);

}  // namespace tallio::services::verifiable
