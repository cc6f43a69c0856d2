#include "services/einvoice/einvoice_model.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/text.hpp"

namespace tallio::services::einvoice {
namespace {

std::int64_t cents_of(double amount) { return std::llround(amount * 100.0); }

// A decimal with at most `places` places and no trailing zeros: 1.5 → "1.5", 2 → "2".
std::string decimal(double value, int places) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

bool iso_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

std::string spanish_date(std::string_view iso) {
    return std::string(iso.substr(8, 2)) + "/" + std::string(iso.substr(5, 2)) + "/" +
           std::string(iso.substr(0, 4));
}

class Problems {
public:
    void add(std::string text) { texts_.push_back(std::move(text)); }
    template <typename T>
    T take(Result<T> result, T fallback = T()) {
        if (result) return std::move(result).value();
        add(result.error());
        return fallback;
    }
    bool empty() const { return texts_.empty(); }
    Failure failure() const {
        std::string message = "No se puede exportar la factura electrónica:";
        for (const auto& text : texts_) message += "\n" + text;
        return fail(message);
    }

private:
    std::vector<std::string> texts_;
};

void check_party_text(Problems& problems, const std::string& value, const std::string& field) {
    if (base::trim_white_space(value).empty()) problems.add(field + ": falta.");
}

std::vector<EinvoiceLine> lines_of(const IssuedInvoice& invoice, bool credit, Problems& problems) {
    std::vector<EinvoiceLine> lines;
    int number = 0;
    for (const auto& row : invoice.lines) {
        ++number;
        const std::string concept_text = base::trim_white_space(row.concept_text);
        if (concept_text.empty()) {
            problems.add("Línea " + std::to_string(number) + ": falta el concepto.");
            continue;
        }
        EinvoiceLine line;
        line.number = number;
        const auto end = concept_text.find('\n');
        line.name = base::trim_white_space(std::string_view(concept_text).substr(0, end));
        if (end != std::string::npos) line.description = concept_text;
        double quantity = credit ? -row.qty : row.qty;
        double price = row.unit_price;
        if (price < 0) {
            price = -price;
            quantity = -quantity;
        }
        line.quantity = decimal(quantity, 4);
        line.price = decimal(price, 6);
        line.net_cents = cents_of(credit ? -row.line_total : row.line_total);
        lines.push_back(std::move(line));
    }
    if (invoice.lines.empty()) problems.add("Líneas: la factura no tiene ninguna.");
    return lines;
}

std::string note_of(const IssuedInvoice& invoice, const EinvoiceModel& model) {
    std::vector<std::string> parts;
    if (invoice.document.notes) {
        const std::string notes = base::trim_white_space(*invoice.document.notes);
        if (!notes.empty()) parts.push_back(notes);
    }
    if (invoice.rectified) {
        std::string text = "Rectifica la factura " + invoice.rectified->number + " de " +
                           spanish_date(invoice.rectified->issue_date) + ".";
        const std::string reason = base::trim_white_space(invoice.rectified->reason);
        if (!reason.empty()) text += " Motivo: " + reason;
        parts.push_back(text);
    }
    if (model.withholding_cents != 0) {
        const std::int64_t total = model.base_cents + model.tax_cents;
        parts.push_back("Retención del IRPF (" + decimal(invoice.document.irpf_rate, 2) + " %) sobre " +
                        money_es(model.base_cents) + ": " + money_es(model.withholding_cents) +
                        (model.credit ? ". Importe a abonar tras la retención: "
                                      : ". Total a pagar tras la retención: ") +
                        money_es(total - model.withholding_cents) + ".");
    }
    std::string note;
    for (const auto& part : parts) note += (note.empty() ? "" : "\n") + part;
    return note;
}

}  // namespace

std::string money(std::int64_t cents) {
    const std::int64_t whole = std::llabs(cents);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(whole / 100), static_cast<long long>(whole % 100));
    return buffer;
}

std::string money_es(std::int64_t cents) {
    const std::int64_t whole = std::llabs(cents);
    std::string units = std::to_string(whole / 100);
    for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3)
        units.insert(static_cast<std::size_t>(at), ".");
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%02lld", static_cast<long long>(whole % 100));
    return (cents < 0 ? "-" : "") + units + "," + fraction + " €";
}

Result<EinvoiceModel> einvoice_model(const IssuedInvoice& invoice) {
    const auto& document = invoice.document;
    Problems problems;
    EinvoiceModel model;
    model.source = &invoice;

    if (document.currency_symbol != "€")
        problems.add("Moneda: la factura electrónica se escribe solo en euros (€).");
    if (!iso_date(document.issue_date))
        problems.add("Fecha de la factura: «" + document.issue_date + "» no es una fecha.");

    check_party_text(problems, invoice.seller.name, "Nombre de la empresa (Configuración)");
    model.seller_id =
        problems.take(tax_identity(invoice.seller.tax_id, "NIF del emisor («Valor ID» en Configuración)"));
    check_party_text(problems, invoice.seller.address, "Dirección de la empresa (Configuración)");
    model.seller_address = split_address(invoice.seller.address);

    if (!invoice.buyer) {
        problems.add(
            "Cliente: la factura no tiene cliente; la factura electrónica identifica al destinatario.");
    } else {
        check_party_text(problems, invoice.buyer->name, "Nombre del cliente");
        model.buyer_id = problems.take(tax_identity(invoice.buyer->tax_id, "NIF del cliente"));
        check_party_text(problems, invoice.buyer->address, "Dirección del cliente");
        model.buyer_address = split_address(invoice.buyer->address);
    }

    model.category = problems.take(
        vat_category(document.tax_name, document.tax_rate, invoice.exemption_cause, model.buyer_id.country));
    model.rate = decimal(document.tax_rate, 2);

    const std::int64_t total = cents_of(document.subtotal) + cents_of(document.tax_amount);
    model.credit = invoice.rectified.has_value() && total < 0;
    const int sign = model.credit ? -1 : 1;
    model.lines = lines_of(invoice, model.credit, problems);
    for (const auto& line : model.lines) model.base_cents += line.net_cents;
    model.tax_cents = sign * cents_of(document.tax_amount);
    if (model.base_cents != sign * cents_of(document.subtotal)) {
        problems.add("Importes: las líneas suman " + money_es(sign * model.base_cents) +
                     " y la base imponible de la factura es " + money_es(cents_of(document.subtotal)) + ".");
    }
    if (!model.category.has_rate && model.tax_cents != 0) {
        problems.add("Impuesto: una operación no sujeta no lleva cuota de IVA.");
    }
    if (document.irpf_rate != 0 && document.irpf_amount != 0) {
        model.withholding_cents = sign * cents_of(document.irpf_amount);
        model.withholding_rate = decimal(document.irpf_rate, 2);
    }
    const bool has_due_date = document.due_date && iso_date(*document.due_date);
    if (!model.credit && !has_due_date && base::trim_white_space(invoice.payment_terms).empty()) {
        problems.add(
            "Vencimiento: falta la fecha de vencimiento de la factura o las condiciones de pago "
            "(Configuración).");
    }
    if (!problems.empty()) return problems.failure();
    model.note = note_of(invoice, model);
    return model;
}

}  // namespace tallio::services::einvoice
