#pragma once

#include <string>
#include <string_view>
#include <vector>

// A postal address kept as free text (lines or comma-separated parts), split into what electronic
// invoices name: street lines, postal code, town and province. The last part that starts with a
// five-digit code is "postal code and town", with an optional province in brackets: "28013 Madrid",
// "08001 Barcelona (Barcelona)".
namespace tallio::services::einvoice {

struct PostalAddress {
    std::vector<std::string> street;  // the other parts, in order
    std::string postal_code;
    std::string town;
    std::string province;
};

PostalAddress split_address(std::string_view text);

}  // namespace tallio::services::einvoice
