#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

// The EN 16931 VAT category (UNCL 5305, as restricted by the standard) of an invoice's one tax rate,
// with the exemption reason the standard asks of a category without tax. The Spanish causes kept on
// an invoice at 0 % (the agency's E1–E6 exempt, N1–N2 not subject) map as docs/e-invoices.md explains.
namespace tallio::services::einvoice {

struct VatCategory {
    std::string code;         // S, E, G, K, O, AE or L
    std::string reason_code;  // VATEX code, or empty
    std::string reason_text;  // Spanish, or empty
    bool has_rate = true;     // "O" (not subject) carries no rate
};

// `tax_name` is "IVA" or "IGIC"; `buyer_country` decides between reverse charge and not subject for N2.
Result<VatCategory> vat_category(std::string_view tax_name, double rate,
                                 const std::optional<std::string>& cause, std::string_view buyer_country);

}  // namespace tallio::services::einvoice
