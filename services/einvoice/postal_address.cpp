#include "services/einvoice/postal_address.hpp"

#include "base/text.hpp"

namespace tallio::services::einvoice {
namespace {

std::vector<std::string> parts_of(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == ',' || text[i] == ';') {
            std::string part = base::trim_white_space(text.substr(start, i - start));
            if (!part.empty()) parts.push_back(std::move(part));
            start = i + 1;
        }
    }
    return parts;
}

bool starts_with_postal_code(std::string_view part) {
    if (part.size() < 7) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (part[i] < '0' || part[i] > '9') return false;
    }
    return part[5] == ' ';
}

}  // namespace

PostalAddress split_address(std::string_view text) {
    PostalAddress address;
    address.street = parts_of(text);
    for (auto part = address.street.rbegin(); part != address.street.rend(); ++part) {
        if (!starts_with_postal_code(*part)) continue;
        address.postal_code = part->substr(0, 5);
        std::string town = base::trim_white_space(std::string_view(*part).substr(6));
        if (const auto open = town.rfind('('); open != std::string::npos && town.back() == ')') {
            address.province =
                base::trim_white_space(std::string_view(town).substr(open + 1, town.size() - open - 2));
            town = base::trim_white_space(std::string_view(town).substr(0, open));
        }
        address.town = std::move(town);
        address.street.erase(std::next(part).base());
        break;
    }
    return address;
}

}  // namespace tallio::services::einvoice
