#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

// Who a tax id names for an electronic invoice: a Spanish NIF, NIE or CIF (with or without "ES"), or
// a foreign VAT number with its country's prefix ("FR12345678901"). The refusal names the field.
namespace tallio::services::einvoice {

struct TaxIdentity {
    std::string country;     // ISO 3166-1 alpha-2
    std::string vat_id;      // with the country prefix: "ESB12345674"
    std::string national;    // without it: "B12345674"
    std::string peppol_eas;  // the Peppol electronic address scheme for the VAT number ("9920")
};

// `field` names the form's field in the refusal ("NIF del cliente").
Result<TaxIdentity> tax_identity(std::string_view written, std::string_view field);

}  // namespace tallio::services::einvoice
