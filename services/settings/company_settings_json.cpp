#include "services/settings/company_settings_json.hpp"

#include <limits>
#include <string>
#include <string_view>

namespace tallio::services {
namespace {

using nlohmann::json;

std::string invalid_type(std::string_view key, const json& value, std::string_view expected) {
    return "field `" + std::string(key) + "`: invalid type: " + value.type_name() + ", expected " +
           std::string(expected);
}

// Reads the members of one object into a record, keeping the first refusal.
class MemberReader {
public:
    explicit MemberReader(const json& object) : object_(object) {}

    void text(std::string_view key, std::string& field) {
        const json* value = find(key);
        if (value == nullptr) return;
        if (!value->is_string()) return refuse(invalid_type(key, *value, "a string"));
        field = value->get<std::string>();
    }

    void required_text(std::string_view key, std::string& field) {
        if (find(key) == nullptr) return refuse("missing field `" + std::string(key) + "`");
        text(key, field);
    }

    void optional_text(std::string_view key, std::optional<std::string>& field) {
        const json* value = find(key);
        if (value == nullptr) return;
        if (value->is_null()) {
            field.reset();
        } else if (value->is_string()) {
            field = value->get<std::string>();
        } else {
            refuse(invalid_type(key, *value, "a string or null"));
        }
    }

    void real(std::string_view key, double& field) {
        const json* value = find(key);
        if (value == nullptr) return;
        if (!value->is_number()) return refuse(invalid_type(key, *value, "a number"));
        field = value->get<double>();
    }

    void counter(std::string_view key, std::int64_t& field) {
        const json* value = find(key);
        if (value == nullptr) return;
        if (value->is_number_integer() && !value->is_number_unsigned()) {
            field = value->get<std::int64_t>();
        } else if (value->is_number_unsigned() &&
                   value->get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            field = static_cast<std::int64_t>(value->get<std::uint64_t>());
        } else if (value->is_number()) {
            refuse("field `" + std::string(key) + "`: invalid value: " + value->dump() +
                   ", expected an integer from -9223372036854775808 to 9223372036854775807");
        } else {
            refuse(invalid_type(key, *value, "an integer"));
        }
    }

    const std::optional<std::string>& problem() const { return problem_; }

private:
    // A member that is absent leaves the field at its default; the first refusal wins.
    const json* find(std::string_view key) const {
        if (problem_) return nullptr;
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    void refuse(std::string reason) {
        if (!problem_) problem_ = std::move(reason);
    }

    const json& object_;
    std::optional<std::string> problem_;
};

}  // namespace

Result<CompanySettings> company_settings_from_json(const json& value) {
    if (!value.is_object())
        return fail(std::string("invalid type: ") + value.type_name() + ", expected an object");
    MemberReader read(value);
    CompanySettings settings;
    read.required_text("company_name", settings.company_name);
    read.optional_text("logo_path", settings.logo_path);
    read.text("tax_name", settings.tax_name);
    read.real("tax_rate", settings.tax_rate);
    read.text("currency_code", settings.currency_code);
    read.text("currency_symbol", settings.currency_symbol);
    read.text("tax_id_label", settings.tax_id_label);
    read.text("tax_id_value", settings.tax_id_value);
    read.optional_text("address", settings.address);
    read.optional_text("email", settings.email);
    read.optional_text("phone", settings.phone);
    read.real("default_irpf", settings.default_irpf);
    read.text("invoice_prefix", settings.invoice_prefix);
    read.text("quote_prefix", settings.quote_prefix);
    read.counter("next_invoice_no", settings.next_invoice_no);
    read.counter("next_quote_no", settings.next_quote_no);
    if (read.problem()) return fail(*read.problem());
    return settings;
}

nlohmann::ordered_json company_settings_to_json(const CompanySettings& s) {
    const auto optional_text = [](const std::optional<std::string>& text) {
        return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
    };
    return {
        {"company_name", s.company_name},
        {"logo_path", optional_text(s.logo_path)},
        {"tax_name", s.tax_name},
        {"tax_rate", s.tax_rate},
        {"currency_code", s.currency_code},
        {"currency_symbol", s.currency_symbol},
        {"tax_id_label", s.tax_id_label},
        {"tax_id_value", s.tax_id_value},
        {"address", optional_text(s.address)},
        {"email", optional_text(s.email)},
        {"phone", optional_text(s.phone)},
        {"default_irpf", s.default_irpf},
        {"invoice_prefix", s.invoice_prefix},
        {"quote_prefix", s.quote_prefix},
        {"next_invoice_no", s.next_invoice_no},
        {"next_quote_no", s.next_quote_no},
    };
}

}  // namespace tallio::services
