#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

// The literal forms in which an invoice record's values are hashed, exported and put in the tax QR,
// the clock the records take their time from, and the tax QR address. Each value is written once,
// stored as text and reused, so the fingerprint, the XML and the QR can never disagree about how an
// amount or a date was spelled.
namespace tallio::services::verifiable {

// Amount in cents as the tax agency's decimal type spells it: an optional "-", at most twelve integer
// digits, a point and always two decimals ("123.45", "12.30", "-5.00"). The agency accepts one or two
// decimals, but the hashed text must equal the exported text, so this system always writes two.
Result<std::string> amount_text(std::int64_t cents);

// Converts an amount kept as a floating-point number to whole cents (half away from zero).
Result<std::int64_t> cents_from_amount(double amount);

// "YYYY-MM-DD" (how documents keep their dates) to "DD-MM-YYYY"; refuses dates that do not exist.
Result<std::string> agency_date(std::string_view iso_date);

// The record's generation time: local wall-clock time with its UTC offset, to the second,
// e.g. "2024-01-01T19:20:30+01:00".
std::string generation_time(std::chrono::sys_seconds utc, std::chrono::minutes utc_offset);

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

// The tax QR printed at the top of an issued invoice lets the client check it with the agency. Its
// address names one of the agency's two checking services: the one for systems that send every
// record to the agency as it is made, or the one for systems that keep them and send on request. A
// record sent to the agency's test environment points to that environment's check.
enum class QrService { SendsRecords, SendsRecordsTest, KeepsRecords };

// The values of the invoice's alta, in their literal forms.
struct QrValues {
    std::string issuer_tax_id;  // nif
    std::string number;         // numserie
    std::string issue_date;     // fecha, DD-MM-YYYY
    std::string grand_total;    // importe
};

// Refuses values with characters outside printable ASCII (codes 32 to 126), which the agency's
// service does not accept, naming the field.
Result<std::string> qr_url(QrService service, const QrValues& values);

// Form-style URL encoding in UTF-8, as the agency's reference code does it: letters, digits and
// "-._*" stay, a space becomes "+", every other byte becomes "%XX".
std::string url_encode(const std::string& value);

}  // namespace tallio::services::verifiable
