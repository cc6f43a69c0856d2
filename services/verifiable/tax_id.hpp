#pragma once

#include <string>
#include <string_view>

// Spanish tax identification numbers: NIF of persons (DNI and the K, L, M forms), NIE of foreigners
// and NIF of entities (formerly CIF), with their control characters.
namespace tallio::services::verifiable {

// Upper-case, without spaces, hyphens or dots, and without an "ES" VAT prefix before nine characters:
// " es-b12.345.674 " → "B12345674".
std::string compact_tax_id(std::string_view text);

// Whether the compact text has the shape of one of the Spanish forms (whatever its control character).
bool looks_spanish_tax_id(std::string_view compact);

// Whether the compact text is a Spanish NIF, NIE or entity NIF whose control character is right.
bool is_valid_spanish_tax_id(std::string_view compact);

}  // namespace tallio::services::verifiable
