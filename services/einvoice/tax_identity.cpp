#include "services/einvoice/tax_identity.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "services/verifiable/tax_id.hpp"

namespace tallio::services::einvoice {
namespace {

// VAT prefixes and the Peppol electronic address scheme (EAS code list) of each country's VAT
// number. Greece writes "EL" on VAT numbers and "GR" as its country.
struct VatCountry {
    std::string_view prefix;
    std::string_view country;
    std::string_view eas;
};
constexpr std::array<VatCountry, 30> kVatCountries{{
    {"AD", "AD", "9922"}, {"AT", "AT", "9914"}, {"BE", "BE", "9925"}, {"BG", "BG", "9926"},
    {"CH", "CH", "9927"}, {"CY", "CY", "9928"}, {"CZ", "CZ", "9929"}, {"DE", "DE", "9930"},
    {"EE", "EE", "9931"}, {"EL", "GR", "9933"}, {"ES", "ES", "9920"}, {"FR", "FR", "9957"},
    {"GB", "GB", "9932"}, {"HR", "HR", "9934"}, {"HU", "HU", "9910"}, {"IE", "IE", "9935"},
    {"IT", "IT", "0211"}, {"LI", "LI", "9936"}, {"LT", "LT", "9937"}, {"LU", "LU", "9938"},
    {"LV", "LV", "9939"}, {"MC", "MC", "9940"}, {"MT", "MT", "9943"}, {"NL", "NL", "9944"},
    {"PL", "PL", "9945"}, {"PT", "PT", "9946"}, {"RO", "RO", "9947"}, {"SI", "SI", "9949"},
    {"SK", "SK", "9950"}, {"SM", "SM", "9951"},
}};

bool alphanumeric(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

Result<TaxIdentity> tax_identity(std::string_view written, std::string_view field) {
    const std::string compact = verifiable::compact_tax_id(written);
    const std::string name(field);
    if (compact.empty()) return fail(name + ": falta; la factura electrónica identifica a las dos partes.");
    if (verifiable::is_valid_spanish_tax_id(compact))
        return TaxIdentity{"ES", "ES" + compact, compact, "9920"};
    if (verifiable::looks_spanish_tax_id(compact)) {
        return fail(name + ": «" + compact +
                    "» no es un NIF, NIE o CIF válido; revisa la letra o el dígito de control.");
    }
    const std::string prefix = compact.substr(0, 2);
    const auto country = std::find_if(kVatCountries.begin(), kVatCountries.end(),
                                      [&](const VatCountry& c) { return c.prefix == prefix; });
    if (country == kVatCountries.end() || prefix == "ES" || compact.size() < 4 || compact.size() > 16 ||
        !alphanumeric(compact)) {
        return fail(
            name + ": «" + compact +
            "» no es un NIF español ni un número de IVA europeo con el prefijo de su país (por ejemplo "
            "FR12345678901).");
    }
    return TaxIdentity{std::string(country->country), compact, compact.substr(2), std::string(country->eas)};
}

}  // namespace tallio::services::einvoice
