#include <gtest/gtest.h>

#include "services/verifiable/record_values.hpp"

namespace tallio::services::verifiable {
namespace {

constexpr const char* kBase = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/";

TEST(QrUrl, EncodesThePublishedExampleAsTheAgencyDoes) {
    // The QR note's example number holds an "&", which must not split the query.
    const QrValues example{"89890001K", "12345678&G33", "01-01-2024", "241.4"};
    EXPECT_EQ(qr_url(QrService::SendsRecords, example).value(),
              std::string(kBase) +
                  "ValidarQR?nif=89890001K&numserie=12345678%26G33&fecha=01-01-2024&importe=241.4");
    EXPECT_EQ(
        qr_url(QrService::KeepsRecords, example).value(),
        std::string(kBase) +
            "ValidarQRNoVerifactu?nif=89890001K&numserie=12345678%26G33&fecha=01-01-2024&importe=241.4");
    // The agency's test environment has a check of its own.
    EXPECT_EQ(qr_url(QrService::SendsRecordsTest, example).value(),
              "https://prewww2.aeat.es/wlpl/TIKE-CONT/"
              "ValidarQR?nif=89890001K&numserie=12345678%26G33&fecha=01-01-2024&importe=241.4");
}

TEST(QrUrl, EncodesSlashesAndSpacesInTheNumber) {
    const QrValues values{"B12345678", "F-2027/0001 bis", "15-07-2027", "1210.00"};
    EXPECT_EQ(qr_url(QrService::SendsRecords, values).value(),
              std::string(kBase) +
                  "ValidarQR?nif=B12345678&numserie=F-2027%2F0001+bis&fecha=15-07-2027&importe=1210.00");
}

TEST(UrlEncode, KeepsOnlyTheUnreservedSetOfFormEncoding) {
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._*", "AZaz09-._*"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"},
        {"~!'()", "%7E%21%27%28%29"},
        {"50%", "50%25"},
        {"a=b", "a%3Db"},
        {"#?", "%23%3F"},
        {"\u00BA", "%C2%BA"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(url_encode(value), expected) << value;
}

TEST(QrUrl, RefusesEmptyOrNonAsciiValuesNamingTheField) {
    const auto refused = qr_url(QrService::SendsRecords, {"B12345678", "N\u00BA 7", "15-07-2027", "10.00"});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("numserie"), std::string::npos) << refused.error();
    const auto empty = qr_url(QrService::SendsRecords, {"", "F-1", "15-07-2027", "10.00"});
    ASSERT_FALSE(empty.ok());
    EXPECT_NE(empty.error().find("nif"), std::string::npos) << empty.error();
    EXPECT_FALSE(qr_url(QrService::SendsRecords, {"B12345678", "F-1\n", "15-07-2027", "10.00"}).ok());
}

}  // namespace
}  // namespace tallio::services::verifiable
