#include <gtest/gtest.h>

#include "services/verifiable/tax_id.hpp"

namespace tallio::services::verifiable {
namespace {

TEST(SpanishTaxId, ChecksTheControlCharacterOfEachForm) {
    struct Case {
        const char* text;
        const char* compact;
        bool spanish_shape;
        bool valid;
    };
    const Case cases[] = {
        {"12345678Z", "12345678Z", true, true},       // DNI
        {"12345678z", "12345678Z", true, true},       // lower case
        {" 12.345.678-Z ", "12345678Z", true, true},  // dots, hyphen, spaces
        {"12345678A", "12345678A", true, false},      // wrong letter
        {"89890001K", "89890001K", true, true},       // the agency's example issuer
        {"X1234567L", "X1234567L", true, true},       // NIE
        {"Y1234567X", "Y1234567X", true, true},       // NIE
        {"Z1234567R", "Z1234567R", true, true},       // NIE
        {"X1234567A", "X1234567A", true, false},      // NIE, wrong letter
        {"B12345674", "B12345674", true, true},       // company: digit control
        {"ESB12345674", "B12345674", true, true},     // VAT prefix
        {"B12345675", "B12345675", true, false},      // company, wrong digit
        {"B1234567D", "B1234567D", true, false},      // company of a kind that takes a digit, given a letter
        {"P1234567D", "P1234567D", true, true},       // public body: letter control
        {"P12345674", "P12345674", true, false},      // public body given a digit
        {"G12345674", "G12345674", true, true},       // association: either form
        {"G1234567D", "G1234567D", true, true},
        {"K1234567L", "K1234567L", true, true},        // K form
        {"GB123456789", "GB123456789", false, false},  // foreign
        {"", "", false, false},
        {"1234567Z", "1234567Z", false, false},    // too short
        {"I12345674", "I12345674", false, false},  // not a company letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact_tax_id(c.text), c.compact) << c.text;
        EXPECT_EQ(looks_spanish_tax_id(c.compact), c.spanish_shape) << c.text;
        EXPECT_EQ(is_valid_spanish_tax_id(c.compact), c.valid) << c.text;
    }
}

}  // namespace
}  // namespace tallio::services::verifiable
