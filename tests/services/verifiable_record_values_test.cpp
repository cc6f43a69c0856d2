#include <gtest/gtest.h>

#include <cmath>

#include "services/verifiable/record_values.hpp"

namespace tallio::services::verifiable {
namespace {

using namespace std::chrono;

TEST(AmountText, AlwaysWritesAPointAndTwoDecimals) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {12345, "123.45"},
        {1230, "12.30"},
        {12100, "121.00"},
        {5, "0.05"},
        {0, "0.00"},
        {-500, "-5.00"},
        {-1, "-0.01"},
        {99'999'999'999'999, "999999999999.99"},
        {123456789, "1234567.89"},  // no thousands separator
    };
    for (const auto& [cents, expected] : cases) EXPECT_EQ(amount_text(cents).value(), expected) << cents;
}

TEST(AmountText, RefusesMoreThanTwelveIntegerDigits) {
    EXPECT_FALSE(amount_text(100'000'000'000'000).ok());
    EXPECT_FALSE(amount_text(-100'000'000'000'000).ok());
}

TEST(CentsFromAmount, RoundsStoredAmountsToWholeCents) {
    const std::pair<double, std::int64_t> cases[] = {
        {123.45, 12345}, {0.1 + 0.2, 30}, {12.3, 1230}, {-54.08, -5408}, {382.13, 38213}, {0.0, 0},
    };
    for (const auto& [amount, cents] : cases) EXPECT_EQ(cents_from_amount(amount).value(), cents) << amount;
    EXPECT_FALSE(cents_from_amount(std::nan("")).ok());
    EXPECT_FALSE(cents_from_amount(1e15).ok());
}

TEST(AgencyDate, TurnsIsoDatesIntoDayMonthYear) {
    EXPECT_EQ(agency_date("2024-01-01").value(), "01-01-2024");
    EXPECT_EQ(agency_date("2024-02-29").value(), "29-02-2024");
    for (const char* bad :
         {"2023-02-29", "2024-13-01", "2024-1-01", "01-01-2024", "2024-01-01T00:00", "", "abcd-ef-gh"}) {
        EXPECT_FALSE(agency_date(bad).ok()) << bad;
    }
}

TEST(GenerationTime, WritesLocalTimeWithItsUtcOffset) {
    const sys_seconds published = sys_days{2024y / January / 1} + hours{18} + minutes{20} + seconds{30};
    EXPECT_EQ(generation_time(published, minutes{60}), "2024-01-01T19:20:30+01:00");
    EXPECT_EQ(generation_time(published, minutes{0}), "2024-01-01T18:20:30+00:00");
    EXPECT_EQ(generation_time(published, -minutes{210}), "2024-01-01T14:50:30-03:30");
    const sys_seconds new_year_eve = sys_days{2024y / December / 31} + hours{23} + minutes{30};
    EXPECT_EQ(generation_time(new_year_eve, minutes{120}), "2025-01-01T01:30:00+02:00");
}

}  // namespace
}  // namespace tallio::services::verifiable
