#include "services/einvoice/vat_category.hpp"

#include <array>

namespace tallio::services::einvoice {
namespace {

constexpr std::array<std::string_view, 26> kOtherEuCountries{
    "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "FI", "FR", "GR", "HR", "HU",
    "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};

bool other_eu_country(std::string_view country) {
    for (auto c : kOtherEuCountries) {
        if (c == country) return true;
    }
    return false;
}

}  // namespace

Result<VatCategory> vat_category(std::string_view tax_name, double rate,
                                 const std::optional<std::string>& cause, std::string_view buyer_country) {
    // The Canary Islands' IGIC has a category of its own, whatever its rate.
    if (tax_name == "IGIC") return VatCategory{"L", "", "", true};
    if (rate > 0) return VatCategory{"S", "", "", true};
    if (!cause) {
        return fail(
            "Causa de exención: una factura al 0 % indica por qué no lleva IVA (exenta E1–E6 o no sujeta "
            "N1–N2); "
            "elígela en la factura.");
    }
    const std::string& c = *cause;
    if (c == "E1") return VatCategory{"E", "", "Exenta por el artículo 20 de la Ley 37/1992 del IVA", true};
    if (c == "E2") {
        return VatCategory{"G", "VATEX-EU-G",
                           "Exenta por el artículo 21 de la Ley 37/1992 del IVA (exportación)", true};
    }
    if (c == "E3") return VatCategory{"E", "", "Exenta por el artículo 22 de la Ley 37/1992 del IVA", true};
    if (c == "E4") return VatCategory{"E", "", "Exenta por el artículo 24 de la Ley 37/1992 del IVA", true};
    if (c == "E5") {
        return VatCategory{"K", "VATEX-EU-IC",
                           "Exenta por el artículo 25 de la Ley 37/1992 del IVA (entrega intracomunitaria)",
                           true};
    }
    if (c == "E6") return VatCategory{"E", "", "Exenta por otra causa de la Ley 37/1992 del IVA", true};
    if (c == "N1") {
        return VatCategory{"O", "VATEX-EU-O", "No sujeta al IVA (artículos 7 y 14 de la Ley 37/1992 y otros)",
                           false};
    }
    if (c == "N2" && other_eu_country(buyer_country)) {
        return VatCategory{"AE", "VATEX-EU-AE",
                           "Inversión del sujeto pasivo: no sujeta en España por las reglas de localización",
                           true};
    }
    if (c == "N2") {
        return VatCategory{"O", "VATEX-EU-O", "No sujeta al IVA en España por las reglas de localización",
                           false};
    }
    return fail("Causa de exención: «" + c + "» no es una causa conocida.");
}

}  // namespace tallio::services::einvoice
