#include "services/verifiable/record_values.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>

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

constexpr const char* kSendsRecordsBase = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR";
constexpr const char* kSendsRecordsTestBase = "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR";
constexpr const char* kKeepsRecordsBase =
    "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQRNoVerifactu";

bool stays(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '*';
}

bool printable_ascii(const std::string& value) {
    for (unsigned char c : value) {
        if (c < 32 || c > 126) return false;
    }
    return true;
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

std::string url_encode(const std::string& value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : value) {
        if (stays(c)) {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kDigits[c >> 4];
            encoded += kDigits[c & 0x0F];
        }
    }
    return encoded;
}

Result<std::string> qr_url(QrService service, const QrValues& values) {
    const std::initializer_list<std::pair<const char*, const std::string*>> parameters = {
        {"nif", &values.issuer_tax_id},
        {"numserie", &values.number},
        {"fecha", &values.issue_date},
        {"importe", &values.grand_total}};
    std::string url = service == QrService::SendsRecords       ? kSendsRecordsBase
                      : service == QrService::SendsRecordsTest ? kSendsRecordsTestBase
                                                               : kKeepsRecordsBase;
    char separator = '?';
    for (const auto& [name, value] : parameters) {
        if (value->empty() || !printable_ascii(*value)) {
            return fail(std::string("El valor \"") + name +
                        "\" del código QR está vacío o tiene caracteres que no son ASCII imprimible.");
        }
        url.append(1, separator).append(name).append("=").append(url_encode(*value));
        separator = '&';
    }
    return url;
}

}  // namespace tallio::services::verifiable
