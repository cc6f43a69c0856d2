#include "services/verifiable/local_time.hpp"

#include <ctime>

#include "services/verifiable/record_values.hpp"

namespace tallio::services::verifiable {

LocalTime local_now() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const std::time_t seconds_since_epoch = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds_since_epoch, &local);
    return {now, duration_cast<minutes>(seconds(local.tm_gmtoff))};
}

std::string local_day(const LocalTime& time) { return local_timestamp(time).substr(0, 10); }

std::optional<std::chrono::sys_seconds> parse_timestamp(std::string_view text) {
    using namespace std::chrono;
    // 0123456789012345678901234
    // YYYY-MM-DDThh:mm:ss+hh:mm
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = text[i];
        const bool fits = shape[i] == 'd'   ? c >= '0' && c <= '9'
                          : shape[i] == '+' ? c == '+' || c == '-'
                                            : c == shape[i];
        if (!fits) return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                              day{static_cast<unsigned>(number(8, 2))}};
    if (!date.ok() || number(11, 2) > 23 || number(14, 2) > 59 || number(17, 2) > 59) return std::nullopt;
    const minutes offset{(text[19] == '-' ? -1 : 1) * (number(20, 2) * 60 + number(23, 2))};
    const sys_seconds local =
        sys_days{date} + hours{number(11, 2)} + minutes{number(14, 2)} + seconds{number(17, 2)};
    return local - offset;
}

std::string local_timestamp(const LocalTime& time) { return generation_time(time.utc, time.utc_offset); }

}  // namespace tallio::services::verifiable
