#include "services/verifiable/issue_invoice.hpp"

#include <string>

#include "services/verifiable/chain_tail.hpp"
#include "services/verifiable/commit_record.hpp"
#include "services/verifiable/fingerprint.hpp"
#include "services/verifiable/hash_input.hpp"
#include "services/verifiable/qr_url.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/row_json.hpp"
#include "services/verifiable/tax_id.hpp"
#include "services/verifiable/verifiable_settings.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kDocument =
    "SELECT id, type, number, status, client_id, issue_date, due_date, currency_symbol, tax_name, tax_rate, "
    "irpf_rate, notes, subtotal, tax_amount, irpf_amount, total FROM documents WHERE id = ?1";
constexpr std::string_view kLines =
    "SELECT position, concept, qty, unit_price, line_total FROM document_items WHERE document_id = ?1 "
    "ORDER BY position, id";
constexpr std::string_view kIssuer =
    "SELECT company_name, tax_id_label, tax_id_value, address, email, phone FROM company_settings "
    "WHERE id = ?1";
constexpr std::string_view kClient =
    "SELECT id, name, tax_id, address, email, phone FROM clients WHERE id = ?1";
constexpr std::string_view kRectified =
    "SELECT rectified_document_id FROM invoice_rectifications WHERE document_id = ?1";

// Longest texts the agency's schema takes: names, other tax ids, the description of the operation.
constexpr std::size_t kMaxName = 120;
constexpr std::size_t kMaxOtherId = 20;
constexpr std::size_t kMaxDescription = 500;

std::string text_of(const Json& row, const char* key) {
    const auto found = row.find(key);
    if (found == row.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

double number_of(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_number() ? found->get<double>() : 0.0;
}

// Characters, not bytes, of UTF-8 text.
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// At most `limit` characters of UTF-8 text, cut between characters.
std::string first_characters(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) {
            return std::string(text.substr(0, i));
        }
    }
    return std::string(text);
}

Result<std::optional<Json>> read_row(sqlite3* db, std::string_view sql, std::int64_t id) {
    auto row = row_json(db, sql, id);
    if (!row) return fail("issue_invoice: " + row.error());
    return row;
}

// The tax rate as the schema's Tipo2.2Type spells it: "21.00".
Result<std::string> rate_text(double rate) {
    auto cents = cents_from_amount(rate);
    if (!cents || cents.value() < 0 || cents.value() > 99999) return fail("El tipo impositivo no es válido.");
    return amount_text(cents.value());
}

// Who the invoice is for, as the record's recipient: a Spanish tax id, another id, or none.
Result<Json> recipient_of(const std::optional<Json>& client) {
    if (!client) return Json(nullptr);
    const std::string name = trim_record_value(text_of(*client, "name"));
    const std::string tax_id = compact_tax_id(text_of(*client, "tax_id"));
    if (tax_id.empty()) return Json(nullptr);
    if (looks_spanish_tax_id(tax_id) && !is_valid_spanish_tax_id(tax_id)) {
        return fail("El NIF del cliente («NIF del cliente»: " + tax_id +
                    ") no es un NIF, NIE o CIF válido: revisa la letra o el dígito de control.");
    }
    if (name.empty() || characters(name) > kMaxName) {
        return fail("El nombre del cliente debe tener entre 1 y 120 caracteres para emitir la factura.");
    }
    if (is_valid_spanish_tax_id(tax_id)) return Json{{"name", name}, {"nif", tax_id}};
    if (tax_id.size() > kMaxOtherId) {
        return fail("El NIF del cliente («NIF del cliente») tiene más de 20 caracteres.");
    }
    return Json{{"name", name}, {"other_id", tax_id}};
}

// The operation's description: the concepts of the lines, at most 500 characters.
std::string description_of(const Json& lines) {
    std::string text;
    for (const auto& line : lines) {
        const std::string concept_text = trim_record_value(text_of(line, "concept"));
        if (concept_text.empty()) continue;
        if (!text.empty()) text += "; ";
        text += concept_text;
    }
    if (text.empty()) text = "Factura";
    return first_characters(text, kMaxDescription);
}

Result<InvoiceRecord> build_record(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    auto settings = read_verifiable_settings(db);
    if (!settings) return settings.failure();
    if (!settings->enabled) {
        return fail(
            "El registro de facturas verificable está desactivado: actívalo en Configuración "
            "para emitir facturas.");
    }
    auto document_row = read_row(db, kDocument, document_id);
    if (!document_row) return document_row.failure();
    if (!document_row.value()) return fail("La factura no existe: puede que se haya borrado.");
    const Json& document = *document_row.value();
    if (text_of(document, "type") != "invoice") {
        return fail("Solo se emiten facturas: los presupuestos no se registran.");
    }
    if (text_of(document, "status") == "cancelled") {
        return fail("La factura está cancelada: no se puede emitir.");
    }
    if (text_of(document, "currency_symbol") != "€") {
        return fail("Solo se pueden emitir facturas en euros (símbolo de moneda «€»).");
    }
    auto lines = rows_json(db, kLines, document_id);
    if (!lines) return fail("issue_invoice: " + lines.error());
    if (lines->empty()) return fail("La factura no tiene líneas: añade al menos una antes de emitirla.");

    const std::string iso_date = text_of(document, "issue_date");
    auto date = agency_date(iso_date);
    if (!date) return fail("La fecha de la factura no es válida: " + date.error());
    if (iso_date > local_day(now)) {
        return fail("La fecha de la factura (" + date.value() +
                    ") es posterior a hoy: no se puede emitir una factura con fecha futura.");
    }

    const std::string number = trim_record_value(text_of(document, "number"));
    if (number.empty()) return fail("La factura no tiene número («Número»).");

    auto issuer_row = read_row(db, kIssuer, 1);
    if (!issuer_row) return issuer_row.failure();
    const Json issuer = issuer_row.value().value_or(Json::object());
    const std::string issuer_tax_id = compact_tax_id(text_of(issuer, "tax_id_value"));
    if (issuer_tax_id.empty()) {
        return fail("Falta el NIF del emisor: rellena «Valor ID» en Configuración antes de emitir facturas.");
    }
    if (!is_valid_spanish_tax_id(issuer_tax_id)) {
        return fail("El NIF del emisor («Valor ID» en Configuración: " + issuer_tax_id +
                    ") no es un NIF, NIE o CIF español válido.");
    }
    const std::string issuer_name = trim_record_value(text_of(issuer, "company_name"));
    if (issuer_name.empty() || characters(issuer_name) > kMaxName) {
        return fail(
            "Rellena «Nombre de la empresa» en Configuración (hasta 120 caracteres) antes de emitir "
            "facturas.");
    }

    auto base_cents = cents_from_amount(number_of(document, "subtotal"));
    if (!base_cents) return base_cents.failure();
    auto tax_cents = cents_from_amount(number_of(document, "tax_amount"));
    if (!tax_cents) return tax_cents.failure();
    auto base_text = amount_text(base_cents.value());
    if (!base_text) return base_text.failure();
    auto tax_text = amount_text(tax_cents.value());
    if (!tax_text) return tax_text.failure();
    auto grand_text = amount_text(base_cents.value() + tax_cents.value());
    if (!grand_text) return grand_text.failure();
    auto rate = rate_text(number_of(document, "tax_rate"));
    if (!rate) return rate.failure();

    // The tax QR takes the number as it is; the agency accepts only printable ASCII there.
    if (auto address =
            qr_url(QrService::KeepsRecords, {issuer_tax_id, number, date.value(), grand_text.value()});
        !address || number.size() > 60) {
        return fail("El número de factura «" + number +
                    "» debe tener hasta 60 caracteres sin acentos ni símbolos especiales (letras, cifras, "
                    "guiones, barras).");
    }

    auto registered = store::Statement::prepare(
        db, "SELECT 1 FROM invoice_records WHERE kind = 'alta' AND issuer_tax_id = ?1 AND number = ?2");
    if (!registered) return fail("issue_invoice: " + registered.error());
    if (auto bound = registered->bind_text(1, issuer_tax_id); !bound) return bound.failure();
    if (auto bound = registered->bind_text(2, number); !bound) return bound.failure();
    auto taken = registered->step();
    if (!taken) return fail("issue_invoice: " + taken.error());
    if (taken.value()) {
        return fail("El número " + number + " ya está registrado en otra factura emitida: cambia «Número».");
    }

    std::optional<Json> client;
    if (const auto id = document.find("client_id"); id != document.end() && id->is_number_integer()) {
        auto row = read_row(db, kClient, id->get<std::int64_t>());
        if (!row) return row.failure();
        client = row.value();
    }
    auto recipient = recipient_of(client);
    if (!recipient) return recipient.failure();

    std::string invoice_type;
    Json rectified = nullptr;
    auto rectification = read_row(db, kRectified, document_id);
    if (!rectification) return rectification.failure();
    if (rectification.value()) {
        const auto rectified_id = rectification.value()->at("rectified_document_id").get<std::int64_t>();
        auto original = find_record(db, rectified_id, RecordKind::Registration);
        if (!original) return original.failure();
        if (!original.value()) {
            return fail("La factura que se rectifica no está emitida: solo se rectifican facturas emitidas.");
        }
        invoice_type = "R1";
        rectified = {{"document_id", rectified_id},
                     {"issuer_tax_id", original.value()->chain.issuer_tax_id},
                     {"number", original.value()->chain.number},
                     {"issue_date", original.value()->chain.issue_date}};
    } else if (!recipient->is_null()) {
        invoice_type = "F1";
    } else if (base_cents.value() + tax_cents.value() <= kSimplifiedLimitCents) {
        invoice_type = "F2";
    } else {
        return fail(
            "Una factura sin NIF del cliente es una factura simplificada, que no puede superar 400,00 € "
            "(IVA incluido): indica el cliente y su «NIF del cliente».");
    }

    auto tail = checked_chain_tail(db, issuer_tax_id, now);
    if (!tail) return tail.failure();

    InvoiceRecord record;
    record.document_id = document_id;
    ChainRecord& chain = record.chain;
    chain.kind = RecordKind::Registration;
    chain.issuer_tax_id = issuer_tax_id;
    chain.number = number;
    chain.issue_date = date.value();
    chain.invoice_type = invoice_type;
    chain.tax_total = tax_text.value();
    chain.grand_total = grand_text.value();
    chain.previous_hash = tail.value() ? tail.value()->chain.hash : std::string();
    chain.generated_at = local_timestamp(now);
    chain.hash_input = expected_hash_input(chain);
    auto hash = fingerprint(chain.hash_input);
    if (!hash) return hash.failure();
    chain.hash = hash.value();

    const Json snapshot = {
        {"document", document},
        {"lines", lines.value()},
        {"issuer",
         {{"name", issuer_name},
          {"tax_id", issuer_tax_id},
          {"tax_id_label", text_of(issuer, "tax_id_label")},
          {"address", issuer.value("address", Json(nullptr))},
          {"email", issuer.value("email", Json(nullptr))},
          {"phone", issuer.value("phone", Json(nullptr))}}},
        {"client", client ? *client : Json(nullptr)},
        {"recipient", recipient.value()},
        {"rectified", rectified},
        {"breakdown",
         {{"tax", text_of(document, "tax_name") == "IGIC" ? "03" : "01"},
          {"rate", rate.value()},
          {"base", base_text.value()},
          {"tax_amount", tax_text.value()}}},
        {"description", description_of(lines.value())},
    };
    record.snapshot = snapshot.dump(-1, ' ', false, Json::error_handler_t::replace);
    return record;
}

}  // namespace

Result<InvoiceRecord> issue_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    auto transaction = store::WriteTransaction::begin(db);
    if (!transaction) return fail("issue_invoice: " + transaction.error());
    auto existing = find_record(db, document_id, RecordKind::Registration);
    if (!existing) return existing.failure();
    if (existing.value()) return std::move(*existing.value());

    auto record = build_record(db, document_id, now);
    if (!record) return record.failure();
    return commit_record(db, transaction.value(), std::move(record.value()),
                         "UPDATE documents SET status = 'sent', updated_at = datetime('now') "
                         "WHERE id = ?1 AND status = 'draft'",
                         "issue_invoice");
}

}  // namespace tallio::services::verifiable
