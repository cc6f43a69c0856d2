#include "services/verifiable/tax_id.hpp"

#include <algorithm>

namespace tallio::services::verifiable {
namespace {

constexpr std::string_view kPersonLetters = "TRWAGMYFPDXBNJZSQVHLCKE";
constexpr std::string_view kEntityLetters = "ABCDEFGHJNPQRSUVW";
constexpr std::string_view kEntityControlLetters = "JABCDEFGHI";

bool digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

char person_letter(std::string_view number) {
    long value = 0;
    for (char c : number) value = value * 10 + (c - '0');
    return kPersonLetters[static_cast<std::size_t>(value % 23)];
}

// The control digit of an entity's seven digits: odd places doubled (their digits summed), even
// places as they are.
int entity_control(std::string_view seven) {
    int sum = 0;
    for (std::size_t i = 0; i < seven.size(); ++i) {
        const int digit = seven[i] - '0';
        if (i % 2 == 0) {
            const int twice = digit * 2;
            sum += twice / 10 + twice % 10;
        } else {
            sum += digit;
        }
    }
    return (10 - sum % 10) % 10;
}

bool valid_entity(std::string_view id) {
    const char kind = id[0];
    const char control = id[8];
    const int expected = entity_control(id.substr(1, 7));
    const bool digit_ok = control == static_cast<char>('0' + expected);
    const bool letter_ok = control == kEntityControlLetters[static_cast<std::size_t>(expected)];
    if (std::string_view("PQRSNW").find(kind) != std::string_view::npos) return letter_ok;
    if (std::string_view("ABEH").find(kind) != std::string_view::npos) return digit_ok;
    return digit_ok || letter_ok;
}

}  // namespace

std::string compact_tax_id(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '.' || c == '\t') continue;
        compact.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    if (compact.size() == 11 && compact.starts_with("ES")) compact.erase(0, 2);
    return compact;
}

bool looks_spanish_tax_id(std::string_view id) {
    if (id.size() != 9 || (!is_letter(id[8]) && !digits(id.substr(8)))) return false;
    const char first = id[0];
    if (digits(id.substr(0, 8))) return true;  // DNI
    if (std::string_view("KLMXYZ").find(first) != std::string_view::npos) return digits(id.substr(1, 7));
    return kEntityLetters.find(first) != std::string_view::npos && digits(id.substr(1, 7));
}

bool is_valid_spanish_tax_id(std::string_view id) {
    if (!looks_spanish_tax_id(id)) return false;
    const char first = id[0];
    if (digits(id.substr(0, 8))) return id[8] == person_letter(id.substr(0, 8));
    if (first == 'X' || first == 'Y' || first == 'Z') {
        std::string number(id.substr(0, 8));
        number[0] = static_cast<char>('0' + (first - 'X'));
        return id[8] == person_letter(number);
    }
    if (first == 'K' || first == 'L' || first == 'M') return id[8] == person_letter(id.substr(1, 7));
    return valid_entity(id);
}

}  // namespace tallio::services::verifiable
