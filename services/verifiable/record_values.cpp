#include "services/verifiable/record_values.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tallio::services::verifiable {
namespace {

constexpr std::int64_t kMaxCents = 99'999'999'999'999;  // twelve integer digits and two decimals

bool all_digits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return !text.empty();
}

int to_int(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

Result<std::string> amount_text(std::int64_t cents) {
    if (cents > kMaxCents || cents < -kMaxCents) return fail("El importe supera doce cifras enteras.");
    const std::int64_t magnitude = std::llabs(cents);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    return std::string(buffer);
}

Result<std::int64_t> cents_from_amount(double amount) {
    if (!std::isfinite(amount)) return fail("El importe no es un número.");
    const double cents = std::round(amount * 100.0);
    if (std::fabs(cents) > static_cast<double>(kMaxCents))
        return fail("El importe supera doce cifras enteras.");
    return static_cast<std::int64_t>(cents);
}

Result<std::string> agency_date(std::string_view iso_date) {
    const bool shaped = iso_date.size() == 10 && iso_date[4] == '-' && iso_date[7] == '-' &&
                        all_digits(iso_date.substr(0, 4)) && all_digits(iso_date.substr(5, 2)) &&
                        all_digits(iso_date.substr(8, 2));
    if (!shaped) return fail("La fecha debe tener la forma AAAA-MM-DD.");
    const std::chrono::year_month_day date{
        std::chrono::year{to_int(iso_date.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(to_int(iso_date.substr(5, 2)))},
        std::chrono::day{static_cast<unsigned>(to_int(iso_date.substr(8, 2)))}};
    if (!date.ok()) return fail("La fecha no existe.");
    std::string text;
    text.append(iso_date.substr(8, 2)).append("-").append(iso_date.substr(5, 2)).append("-");
    text.append(iso_date.substr(0, 4));
    return text;
}

std::string generation_time(std::chrono::sys_seconds utc, std::chrono::minutes utc_offset) {
    using namespace std::chrono;
    const auto local = utc + utc_offset;
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss time{local - day};
    const auto offset = utc_offset < minutes{0} ? -utc_offset : utc_offset;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld%c%02lld:%02lld",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long long>(time.hours().count()),
                  static_cast<long long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()), utc_offset < minutes{0} ? '-' : '+',
                  static_cast<long long>(offset.count() / 60), static_cast<long long>(offset.count() % 60));
    return buffer;
}

}  // namespace tallio::services::verifiable
