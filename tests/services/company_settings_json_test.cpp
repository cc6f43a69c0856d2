#include "services/settings/company_settings_json.hpp"

#include <gtest/gtest.h>

namespace tallio::services {
namespace {

using nlohmann::json;

TEST(CompanySettingsReader, MissingMembersTakeTheirDefaults) {
    auto settings = company_settings_from_json({{"company_name", "Acme"}, {"unknown", 1}});
    ASSERT_TRUE(settings) << settings.error();
    CompanySettings expected;
    expected.company_name = "Acme";
    EXPECT_EQ(settings.value(), expected);
    EXPECT_EQ(expected.tax_name, "IVA");
    EXPECT_EQ(expected.tax_rate, 21);
    EXPECT_EQ(expected.currency_symbol, "€");
    EXPECT_EQ(expected.next_invoice_no, 1);
    EXPECT_EQ(expected.logo_path, std::nullopt);
}

TEST(CompanySettingsReader, ReadsEveryMemberByItsExactName) {
    const json full = {
        {"company_name", "Acme"},
        {"logo_path", "assets/user_logo.png"},
        {"tax_name", "VAT"},
        {"tax_rate", 20},
        {"currency_code", "GBP"},
        {"currency_symbol", "£"},
        {"tax_id_label", "VAT no."},
        {"tax_id_value", "GB123"},
        {"address", "1 High St"},
        {"email", "a@b.c"},
        {"phone", nullptr},
        {"default_irpf", 7.5},
        {"invoice_prefix", "INV-"},
        {"quote_prefix", "Q-"},
        {"next_invoice_no", 9223372036854775807LL},
        {"next_quote_no", -3},
        {"Company_Name", "ignored"},
    };
    auto settings = company_settings_from_json(full);
    ASSERT_TRUE(settings) << settings.error();
    const CompanySettings expected{"Acme",
                                   "assets/user_logo.png",
                                   "VAT",
                                   20.0,
                                   "GBP",
                                   "£",
                                   "VAT no.",
                                   "GB123",
                                   "1 High St",
                                   "a@b.c",
                                   std::nullopt,
                                   7.5,
                                   "INV-",
                                   "Q-",
                                   9223372036854775807LL,
                                   -3};
    EXPECT_EQ(settings.value(), expected);
    // Writing gives the members back in field order.
    EXPECT_EQ(
        company_settings_to_json(settings.value()).dump(),
        R"({"company_name":"Acme","logo_path":"assets/user_logo.png","tax_name":"VAT","tax_rate":20.0,)"
        R"("currency_code":"GBP","currency_symbol":"£","tax_id_label":"VAT no.","tax_id_value":"GB123",)"
        R"("address":"1 High St","email":"a@b.c","phone":null,"default_irpf":7.5,"invoice_prefix":"INV-",)"
        R"("quote_prefix":"Q-","next_invoice_no":9223372036854775807,"next_quote_no":-3})");
}

TEST(CompanySettingsReader, RefusesValuesOfTheWrongKind) {
    const auto with = [](const char* key, json value) {
        json settings = {{"company_name", "Acme"}};
        settings[key] = std::move(value);
        return settings;
    };
    const std::pair<json, std::string> cases[] = {
        {json::array(), "invalid type: array, expected an object"},
        {json::object(), "missing field `company_name`"},
        {{{"company_name", nullptr}}, "field `company_name`: invalid type: null, expected a string"},
        {with("tax_name", nullptr), "field `tax_name`: invalid type: null, expected a string"},
        {with("tax_id_value", 5), "field `tax_id_value`: invalid type: number, expected a string"},
        {with("address", false), "field `address`: invalid type: boolean, expected a string or null"},
        {with("tax_rate", "21"), "field `tax_rate`: invalid type: string, expected a number"},
        {with("default_irpf", nullptr), "field `default_irpf`: invalid type: null, expected a number"},
        {with("next_invoice_no", 1.5),
         "field `next_invoice_no`: invalid value: 1.5, expected an integer from -9223372036854775808 to "
         "9223372036854775807"},
        {with("next_quote_no", 9223372036854775808ULL),
         "field `next_quote_no`: invalid value: 9223372036854775808, expected an integer from "
         "-9223372036854775808 to 9223372036854775807"},
        // A number written with a fraction is refused even when it is whole.
        {with("next_quote_no", 2.0),
         "field `next_quote_no`: invalid value: 2.0, expected an integer from -9223372036854775808 to "
         "9223372036854775807"},
        {with("next_quote_no", "2"), "field `next_quote_no`: invalid type: string, expected an integer"},
    };
    for (const auto& [value, reason] : cases) {
        auto settings = company_settings_from_json(value);
        ASSERT_FALSE(settings) << value.dump();
        EXPECT_EQ(settings.error(), reason) << value.dump();
    }
}

TEST(CompanySettingsReader, RatesTakeAnyNumber) {
    auto settings = company_settings_from_json(
        json::parse(R"({"company_name":"A","tax_rate":18446744073709551615,"default_irpf":-1e300})"));
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_EQ(settings->tax_rate, 18446744073709551615.0);
    EXPECT_EQ(settings->default_irpf, -1e300);
}

}  // namespace
}  // namespace tallio::services
