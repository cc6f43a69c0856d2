#include "services/expenses/einvoice_reader.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace tallio::services::expenses {

namespace {

constexpr std::string_view kUblInvoice = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr std::string_view kFacturaePrefix = "http://www.facturae.es/Facturae/";
constexpr std::string_view kFacturaeGobPrefix = "http://www.facturae.gob.es/formato/Versiones/Facturaev3_2";
// Facturae's tax type codes: VAT, and the income-tax withholding.
constexpr std::string_view kFacturaeVat = "01";
constexpr std::string_view kFacturaeIrpf = "04";

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

std::string_view name_of(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string_view namespace_of(const xmlNode* node) {
    return node->ns != nullptr && node->ns->href != nullptr ? reinterpret_cast<const char*>(node->ns->href)
                                                            : std::string_view();
}

// The element children of `node` named `name` (by local name: each format's own namespaces hold them).
std::vector<const xmlNode*> children(const xmlNode* node, std::string_view name) {
    std::vector<const xmlNode*> found;
    if (node == nullptr) return found;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && name_of(child) == name) found.push_back(child);
    }
    return found;
}

const xmlNode* child(const xmlNode* node, std::string_view name) {
    const auto found = children(node, name);
    return found.empty() ? nullptr : found.front();
}

// The element at the end of a path of local names, or null.
const xmlNode* at(const xmlNode* node, std::initializer_list<std::string_view> path) {
    for (const auto name : path) {
        node = child(node, name);
        if (node == nullptr) return nullptr;
    }
    return node;
}

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string text_of(const xmlNode* node) {
    if (node == nullptr) return {};
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return trimmed(std::move(text));
}

std::string text_at(const xmlNode* node, std::initializer_list<std::string_view> path) {
    return text_of(at(node, path));
}

// A decimal amount in cents, rounded half away from zero: "1234.5" → 123450, "-0.005" → -1.
std::optional<std::int64_t> cents_of(const std::string& text) {
    if (text.empty() || text.size() > 24) return std::nullopt;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') ++i;
    std::int64_t whole = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        whole = whole * 10 + (text[i] - '0');
        digits = true;
    }
    std::int64_t fraction = 0;
    int places = 0;
    bool round_up = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            digits = true;
            if (places < 2) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            } else if (places == 2) {
                round_up = text[i] >= '5';
                ++places;
            }
        }
    }
    if (!digits || i != text.size()) return std::nullopt;
    while (places < 2) {
        fraction *= 10;
        ++places;
    }
    const std::int64_t cents = whole * 100 + fraction + (round_up ? 1 : 0);
    return negative ? -cents : cents;
}

std::optional<double> rate_of(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 || value > 100)
        return std::nullopt;
    return value;
}

std::string euros(std::int64_t cents) {
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::string text = std::to_string(magnitude / 100) + "." + (magnitude % 100 < 10 ? "0" : "") +
                       std::to_string(magnitude % 100);
    return cents < 0 ? "-" + text : text;
}

// Reads an amount the invoice must hold; `what` names it in a refusal.
Result<std::int64_t> amount(const xmlNode* node, std::string_view what) {
    if (node == nullptr) return fail("the invoice has no " + std::string(what));
    const std::string text = text_of(node);
    const auto cents = cents_of(text);
    if (!cents) return fail("the invoice's " + std::string(what) + " is not an amount: " + text);
    return *cents;
}

Result<double> rate(const xmlNode* node, std::string_view what) {
    if (node == nullptr) return fail("the invoice has no " + std::string(what));
    const std::string text = text_of(node);
    const auto value = rate_of(text);
    if (!value) return fail("the invoice's " + std::string(what) + " is not a percentage: " + text);
    return *value;
}

Status equal(std::int64_t stated, std::int64_t computed, std::string_view what, std::string_view from) {
    if (stated == computed) return {};
    return fail("the totals do not add up: the " + std::string(what) + " is " + euros(stated) + " but " +
                std::string(from) + " give " + euros(computed));
}

bool is_date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// A Spanish VAT number in the form "ES" + NIF is kept as the NIF the supplier directory holds.
std::string tax_id_of(std::string text) {
    std::string id;
    for (const char c : text) {
        if (c != ' ' && c != '-' && c != '.')
            id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (id.size() == 11 && id.starts_with("ES")) id.erase(0, 2);
    return id;
}

Status check_common(const Einvoice& invoice) {
    if (invoice.seller.tax_id.empty()) return fail("the invoice does not give the seller's tax id");
    if (invoice.number.empty()) return fail("the invoice has no number");
    if (!is_date(invoice.issue_date))
        return fail("the invoice's issue date is missing or not a date: " + invoice.issue_date);
    if (invoice.taxes.empty()) return fail("the invoice has no VAT breakdown");
    return {};
}

Result<Einvoice> read_ubl(const xmlNode* root) {
    Einvoice invoice;
    invoice.format = EinvoiceFormat::ubl;
    invoice.number = text_at(root, {"ID"});
    invoice.issue_date = text_at(root, {"IssueDate"});
    invoice.currency = text_at(root, {"DocumentCurrencyCode"});

    const xmlNode* party = at(root, {"AccountingSupplierParty", "Party"});
    invoice.seller.name = text_at(party, {"PartyLegalEntity", "RegistrationName"});
    if (invoice.seller.name.empty()) invoice.seller.name = text_at(party, {"PartyName", "Name"});
    std::string tax_id = text_at(party, {"PartyTaxScheme", "CompanyID"});
    if (tax_id.empty()) tax_id = text_at(party, {"PartyLegalEntity", "CompanyID"});
    invoice.seller.tax_id = tax_id_of(tax_id);
    if (const xmlNode* address = at(party, {"PostalAddress"})) {
        std::string lines = text_at(address, {"StreetName"});
        const std::string town =
            trimmed(text_at(address, {"PostalZone"}) + " " + text_at(address, {"CityName"}));
        if (!town.empty()) lines += (lines.empty() ? "" : "\n") + town;
        invoice.seller.address = lines;
    }
    invoice.seller.email = text_at(party, {"Contact", "ElectronicMail"});

    std::int64_t stated_vat = 0;
    for (const xmlNode* total : children(root, "TaxTotal")) {
        stated_vat += TRY(amount(child(total, "TaxAmount"), "total VAT amount"));
        for (const xmlNode* sub : children(total, "TaxSubtotal")) {
            EinvoiceTax tax;
            tax.base_cents = TRY(amount(child(sub, "TaxableAmount"), "taxable amount of a VAT rate"));
            tax.vat_cents = TRY(amount(child(sub, "TaxAmount"), "VAT amount of a VAT rate"));
            tax.rate = TRY(rate(at(sub, {"TaxCategory", "Percent"}), "VAT rate"));
            invoice.taxes.push_back(tax);
        }
    }
    for (const xmlNode* withheld : children(root, "WithholdingTaxTotal")) {
        invoice.withholding_cents += TRY(amount(child(withheld, "TaxAmount"), "withholding amount"));
        if (const xmlNode* sub = child(withheld, "TaxSubtotal"))
            invoice.withholding_rate = TRY(rate(at(sub, {"TaxCategory", "Percent"}), "withholding rate"));
    }
    TRY(check_common(invoice));

    const xmlNode* totals = child(root, "LegalMonetaryTotal");
    if (totals == nullptr) return fail("the invoice has no totals (LegalMonetaryTotal)");
    const auto base = TRY(amount(child(totals, "TaxExclusiveAmount"), "total without VAT"));
    const auto with_vat = TRY(amount(child(totals, "TaxInclusiveAmount"), "total with VAT"));
    invoice.total_cents = TRY(amount(child(totals, "PayableAmount"), "amount payable"));
    std::int64_t bases = 0;
    std::int64_t vats = 0;
    for (const auto& tax : invoice.taxes) {
        bases += tax.base_cents;
        vats += tax.vat_cents;
    }
    TRY(equal(base, bases, "total without VAT", "the VAT breakdown's bases"));
    TRY(equal(stated_vat, vats, "total VAT", "the VAT breakdown's amounts"));
    TRY(equal(with_vat, base + vats, "total with VAT", "the bases and the VAT"));
    const auto optional_amount = [&](std::string_view name, std::string_view what) -> Result<std::int64_t> {
        if (child(totals, name) == nullptr) return std::int64_t{0};
        return amount(child(totals, name), what);
    };
    const auto prepaid = TRY(optional_amount("PrepaidAmount", "prepaid amount"));
    const auto rounding = TRY(optional_amount("PayableRoundingAmount", "rounding amount"));
    // EN 16931 leaves withholding out of the amount payable; a Spanish supplier may take it off.
    // Either way, what the expense owes is the amount with the withholding taken off.
    const std::int64_t payable = with_vat - prepaid + rounding;
    if (invoice.total_cents != payable - invoice.withholding_cents) {
        TRY(equal(invoice.total_cents, payable, "amount payable",
                  "the total with VAT, less what was prepaid,"));
        invoice.total_cents -= invoice.withholding_cents;
    }
    return invoice;
}

std::string facturae_name(const xmlNode* party) {
    if (const xmlNode* legal = child(party, "LegalEntity")) return text_at(legal, {"CorporateName"});
    const xmlNode* person = child(party, "Individual");
    std::string name = text_at(person, {"Name"});
    for (const auto part : {"FirstSurname", "SecondSurname"}) {
        const std::string more = text_at(person, {part});
        if (!more.empty()) name += " " + more;
    }
    return name;
}

std::string facturae_address(const xmlNode* party) {
    const xmlNode* holder = child(party, "LegalEntity");
    if (holder == nullptr) holder = child(party, "Individual");
    const xmlNode* address = child(holder, "AddressInSpain");
    if (address == nullptr) address = child(holder, "OverseasAddress");
    if (address == nullptr) return {};
    std::string text = text_at(address, {"Address"});
    std::string town = trimmed(text_at(address, {"PostCode"}) + " " + text_at(address, {"Town"}));
    if (town.empty()) town = text_at(address, {"PostCodeAndTown"});
    const std::string province = text_at(address, {"Province"});
    if (!province.empty() && province != text_at(address, {"Town"})) town += " (" + province + ")";
    if (!town.empty()) text += (text.empty() ? "" : "\n") + town;
    return text;
}

Result<Einvoice> read_facturae(const xmlNode* root) {
    Einvoice invoice;
    invoice.format = EinvoiceFormat::facturae;
    const xmlNode* seller = at(root, {"Parties", "SellerParty"});
    invoice.seller.tax_id = tax_id_of(text_at(seller, {"TaxIdentification", "TaxIdentificationNumber"}));
    invoice.seller.name = facturae_name(seller);
    invoice.seller.address = facturae_address(seller);
    const xmlNode* holder =
        child(seller, "LegalEntity") ? child(seller, "LegalEntity") : child(seller, "Individual");
    invoice.seller.email = text_at(holder, {"ContactDetails", "ElectronicMail"});

    const auto invoices = children(child(root, "Invoices"), "Invoice");
    if (invoices.empty()) return fail("the Facturae file holds no invoice");
    if (invoices.size() > 1)
        return fail("the Facturae file holds " + std::to_string(invoices.size()) +
                    " invoices; only a file with one invoice can be imported");
    const xmlNode* body = invoices.front();
    const std::string series = text_at(body, {"InvoiceHeader", "InvoiceSeriesCode"});
    invoice.number = series + text_at(body, {"InvoiceHeader", "InvoiceNumber"});
    if (invoice.number == series) invoice.number.clear();
    invoice.issue_date = text_at(body, {"InvoiceIssueData", "IssueDate"});
    invoice.currency = text_at(body, {"InvoiceIssueData", "InvoiceCurrencyCode"});

    for (const xmlNode* tax : children(child(body, "TaxesOutputs"), "Tax")) {
        const std::string code = text_at(tax, {"TaxTypeCode"});
        if (code != kFacturaeVat)
            return fail("the invoice charges a tax other than VAT (Facturae tax type " + code +
                        "), which expenses do not hold");
        EinvoiceTax line;
        line.rate = TRY(rate(child(tax, "TaxRate"), "VAT rate"));
        line.base_cents = TRY(amount(at(tax, {"TaxableBase", "TotalAmount"}), "taxable base of a VAT rate"));
        line.vat_cents = TRY(amount(at(tax, {"TaxAmount", "TotalAmount"}), "VAT amount of a VAT rate"));
        invoice.taxes.push_back(line);
    }
    for (const xmlNode* tax : children(child(body, "TaxesWithheld"), "Tax")) {
        const std::string code = text_at(tax, {"TaxTypeCode"});
        if (code != kFacturaeIrpf)
            return fail("the invoice withholds a tax other than income tax (Facturae tax type " + code + ")");
        invoice.withholding_rate = TRY(rate(child(tax, "TaxRate"), "withholding rate"));
        invoice.withholding_cents += TRY(amount(at(tax, {"TaxAmount", "TotalAmount"}), "withholding amount"));
    }
    TRY(check_common(invoice));

    const xmlNode* totals = child(body, "InvoiceTotals");
    if (totals == nullptr) return fail("the invoice has no totals (InvoiceTotals)");
    const auto base = TRY(amount(child(totals, "TotalGrossAmountBeforeTaxes"), "total before taxes"));
    const auto outputs = TRY(amount(child(totals, "TotalTaxOutputs"), "total of taxes charged"));
    const auto withheld = TRY(amount(child(totals, "TotalTaxesWithheld"), "total of taxes withheld"));
    const auto total = TRY(amount(child(totals, "InvoiceTotal"), "invoice total"));
    std::int64_t bases = 0;
    std::int64_t vats = 0;
    for (const auto& tax : invoice.taxes) {
        bases += tax.base_cents;
        vats += tax.vat_cents;
    }
    TRY(equal(base, bases, "total before taxes", "the VAT breakdown's bases"));
    TRY(equal(outputs, vats, "total of taxes charged", "the VAT breakdown's amounts"));
    TRY(equal(withheld, invoice.withholding_cents, "total of taxes withheld", "the withholdings"));
    TRY(equal(total, base + outputs - withheld, "invoice total", "the base, the VAT and the withholding"));
    invoice.total_cents = total;
    return invoice;
}

}  // namespace

Result<Einvoice> read_einvoice(std::string_view bytes) {
    if (bytes.find("<!DOCTYPE") != std::string_view::npos || bytes.find("<!ENTITY") != std::string_view::npos)
        return fail("the file declares a document type (DTD) or entities, which an invoice never needs");
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail("the file is too large");
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) return fail("the XML reader could not start");
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), "invoice.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* error = xmlCtxtGetLastError(context.get());
        std::string why = error != nullptr && error->message != nullptr ? trimmed(error->message) : "";
        if (error != nullptr) why += " (line " + std::to_string(error->line) + ")";
        return fail("the file is not well-formed XML: " + why);
    }
    if (doc->intSubset != nullptr || doc->extSubset != nullptr)
        return fail("the file declares a document type (DTD) or entities, which an invoice never needs");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) return fail("the file is not well-formed XML: it holds no element");
    const std::string_view space = namespace_of(root);
    if (name_of(root) == "Invoice" && space == kUblInvoice) return read_ubl(root);
    if (name_of(root) == "Facturae" &&
        (space.starts_with(kFacturaePrefix) || space.starts_with(kFacturaeGobPrefix)))
        return read_facturae(root);
    if (name_of(root) == "CreditNote")
        return fail("the file is a credit note, not an invoice; enter it as an expense by hand");
    return fail("the file is not a UBL 2.1 invoice or a Facturae 3.2 file (its root element is " +
                std::string(name_of(root)) + (space.empty() ? "" : " in " + std::string(space)) + ")");
}

}  // namespace tallio::services::expenses
