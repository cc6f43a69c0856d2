#include "services/verifiable/issuing.hpp"

#include <string>

#include "services/verifiable/document_rows.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/record_store.hpp"
#include "services/verifiable/tax_id.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

// Longest texts the agency's schema takes: names, other tax ids, the description of the operation.
constexpr std::size_t kMaxName = 120;
constexpr std::size_t kMaxOtherId = 20;
constexpr std::size_t kMaxDescription = 500;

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

Failure issue_failure(const std::string& reason) { return fail("issue_invoice: " + reason); }

// The tax rate as the schema's Tipo2.2Type spells it: "21.00".
Result<std::string> rate_text(double rate) {
    auto cents = cents_from_amount(rate);
    if (!cents || cents.value() < 0 || cents.value() > 99999) return fail("El tipo impositivo no es válido.");
    return amount_text(cents.value());
}

// Who the invoice is for, as the record's recipient: a Spanish tax id, another id, or none.
Result<Json> recipient_of(const std::optional<ClientRow>& client) {
    if (!client) return Json(nullptr);
    const std::string name = trim_record_value(client->name);
    const std::string tax_id = compact_tax_id(client->tax_id.value_or(""));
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
std::string description_of(const std::vector<LineRow>& lines) {
    std::string text;
    for (const auto& line : lines) {
        const std::string concept_text = trim_record_value(line.concept_text);
        if (concept_text.empty()) continue;
        if (!text.empty()) text += "; ";
        text += concept_text;
    }
    if (text.empty()) text = "Factura";
    return first_characters(text, kMaxDescription);
}

// The document, refused unless it is an invoice in euros, not cancelled, with lines.
Result<DocumentRow> issuable_document(sqlite3* db, std::int64_t document_id) {
    auto found = read_document(db, document_id);
    if (!found) return issue_failure(found.error());
    if (!found.value()) return fail("La factura no existe: puede que se haya borrado.");
    DocumentRow document = std::move(*found.value());
    if (document.type != "invoice") return fail("Solo se emiten facturas: los presupuestos no se registran.");
    if (document.status == "cancelled") return fail("La factura está cancelada: no se puede emitir.");
    if (document.currency_symbol != "€") {
        return fail("Solo se pueden emitir facturas en euros (símbolo de moneda «€»).");
    }
    return document;
}

// The issuer as the company's settings name it, refused without a valid Spanish tax id and a name.
struct Issuer {
    IssuerRow row;
    std::string tax_id;  // compact
    std::string name;    // trimmed
};

Result<Issuer> checked_issuer(sqlite3* db) {
    auto row = read_issuer(db);
    if (!row) return issue_failure(row.error());
    Issuer issuer{row.value().value_or(IssuerRow{}), {}, {}};
    issuer.tax_id = compact_tax_id(issuer.row.tax_id_value);
    if (issuer.tax_id.empty()) {
        return fail("Falta el NIF del emisor: rellena «Valor ID» en Configuración antes de emitir facturas.");
    }
    if (!is_valid_spanish_tax_id(issuer.tax_id)) {
        return fail("El NIF del emisor («Valor ID» en Configuración: " + issuer.tax_id +
                    ") no es un NIF, NIE o CIF español válido.");
    }
    issuer.name = trim_record_value(issuer.row.company_name);
    if (issuer.name.empty() || characters(issuer.name) > kMaxName) {
        return fail(
            "Rellena «Nombre de la empresa» en Configuración (hasta 120 caracteres) antes de emitir "
            "facturas.");
    }
    return issuer;
}

// Refuses a number that another alta of the issuer already carries.
Status check_number_free(sqlite3* db, const std::string& issuer_tax_id, const std::string& number) {
    auto registered = store::Statement::prepare(
        db, "SELECT 1 FROM invoice_records WHERE kind = 'alta' AND issuer_tax_id = ?1 AND number = ?2");
    if (!registered) return issue_failure(registered.error());
    TRY(registered->bind_text(1, issuer_tax_id));
    TRY(registered->bind_text(2, number));
    auto taken = registered->step();
    if (!taken) return issue_failure(taken.error());
    if (taken.value()) {
        return fail("El número " + number + " ya está registrado en otra factura emitida: cambia «Número».");
    }
    return {};
}

// The invoice's type, and for a rectifying invoice the one it rectifies and how (null otherwise).
struct InvoiceKind {
    std::string type;
    Json rectified = nullptr;
};

bool simplified_type(std::string_view type) { return type == "F2" || type == "R5"; }

// How a rectifying invoice corrects the one it rectifies, checked against the agency's validations
// ("Validaciones y errores"): a substitution carries the base and tax it replaces (1118), one by
// differences carries none (1119); R1–R4 name their recipient (1189), R5, the rectification of a
// simplified invoice, names none (1190).
Result<InvoiceKind> rectifying_kind(sqlite3* db, std::int64_t document_id, const InvoiceRecord& original,
                                    const Json& recipient) {
    auto stored = read_rectification_terms(db, document_id);
    if (!stored) return issue_failure(stored.error());
    // A rectifying invoice saved before its terms were kept corrects by differences, as R1.
    const bool legacy = !stored.value();
    const RectificationTermsRow terms = stored.value().value_or(RectificationTermsRow{"R1", "I", "", {}, {}});
    const std::string& type = terms.rectification_type;
    const std::string& number = original.chain.number;
    if (!legacy && trim_record_value(terms.reason).empty()) {
        return fail("Falta el «Motivo» de la rectificación: indica por qué se rectifica la factura " +
                    number + ".");
    }
    if (simplified_type(original.chain.invoice_type) && type != "R5") {
        return fail("La factura " + number +
                    " es una factura simplificada: su rectificativa es de tipo R5 (rectificativa de facturas "
                    "simplificadas).");
    }
    if (!simplified_type(original.chain.invoice_type) && type == "R5") {
        return fail("El tipo R5 solo rectifica facturas simplificadas y la factura " + number +
                    " no lo es: elige R1, R2, R3 o R4 en «Tipo de rectificación».");
    }
    if (type == "R5" && !recipient.is_null()) {
        return fail(
            "Una rectificativa de factura simplificada (R5) no identifica al destinatario: quita el cliente "
            "o "
            "su «NIF del cliente» de la factura rectificativa.");
    }
    if (type != "R5" && recipient.is_null()) {
        return fail("Una factura rectificativa " + type +
                    " identifica al destinatario: elige el cliente, con su «NIF del cliente».");
    }
    Json rectified = {{"document_id", original.document_id},
                      {"issuer_tax_id", original.chain.issuer_tax_id},
                      {"number", number},
                      {"issue_date", original.chain.issue_date},
                      {"method", terms.method},
                      {"reason", trim_record_value(terms.reason)}};
    const bool amounts = terms.rectified_base.has_value() || terms.rectified_tax.has_value();
    if (terms.method == "S") {
        if (!terms.rectified_base || !terms.rectified_tax) {
            return fail(
                "Una rectificación por sustitución indica la base y la cuota de la factura rectificada "
                "(«Base rectificada» y «Cuota rectificada»).");
        }
        const auto base = cents_from_amount(*terms.rectified_base);
        const auto tax = cents_from_amount(*terms.rectified_tax);
        if (!base || !tax) return fail("La base o la cuota rectificada no es un importe válido.");
        rectified["base"] = TRY(amount_text(base.value()));
        rectified["tax"] = TRY(amount_text(tax.value()));
    } else if (amounts) {
        return fail(
            "Una rectificación por diferencias no lleva base ni cuota rectificadas: son solo de la "
            "rectificación por sustitución.");
    }
    return InvoiceKind{type, std::move(rectified)};
}

Result<InvoiceKind> invoice_kind(sqlite3* db, std::int64_t document_id, const Json& recipient,
                                 std::int64_t grand_cents) {
    auto rectified_id = read_rectified_id(db, document_id);
    if (!rectified_id) return issue_failure(rectified_id.error());
    if (rectified_id.value()) {
        const auto original = TRY(find_record(db, *rectified_id.value(), RecordKind::Alta));
        if (!original) {
            return fail("La factura que se rectifica no está emitida: solo se rectifican facturas emitidas.");
        }
        return rectifying_kind(db, document_id, *original, recipient);
    }
    if (!recipient.is_null()) return InvoiceKind{"F1"};
    // The agency refuses a simplified invoice over 3,000 euros (1150); the law allows 400 (RD 1619/2012
    // art. 4.1), the lower limit, which is the one applied.
    if (grand_cents <= kSimplifiedLimitCents) return InvoiceKind{"F2"};
    return fail(
        "Una factura sin NIF del cliente es una factura simplificada, que no puede superar 400,00 € "
        "(IVA incluido): indica el cliente y su «NIF del cliente».");
}

// Why an invoice at 0 % bears no VAT, required to issue it; nothing for a taxed invoice.
Result<Json> exemption_of(sqlite3* db, std::int64_t document_id, const std::string& rate) {
    if (rate != "0.00") return Json(nullptr);
    auto cause = read_exemption_cause(db, document_id);
    if (!cause) return issue_failure(cause.error());
    if (!cause.value()) {
        return fail(
            "La factura no lleva IVA (0 %): indica su «Causa de exención» (exenta E1–E6 o no sujeta N1, N2) "
            "antes de emitirla.");
    }
    return Json(*cause.value());
}

// Fills the record's previous hash, hash input and fingerprint at the end of its issuer's chain.
Status chain_record(sqlite3* db, ChainRecord& chain, const LocalTime& now) {
    const auto tail = TRY(checked_chain_tail(db, chain.issuer_tax_id, now));
    chain.previous_hash = tail ? tail->chain.hash : std::string();
    // A chain's times never go back: with the clock behind the last record (by a minute at most, as
    // checked), the new record takes the last one's instant, in the offset in use now.
    LocalTime stamp = now;
    if (const auto made = tail ? parse_timestamp(tail->chain.generated_at) : std::nullopt;
        made && *made > now.utc)
        stamp.utc = *made;
    chain.generated_at = local_timestamp(stamp);
    chain.hash_input = expected_hash_input(chain);
    chain.hash = TRY(fingerprint(chain.hash_input));
    return {};
}

Result<InvoiceRecord> build_record(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    if (!TRY(read_verifiable_settings(db)).enabled) {
        return fail(
            "El registro de facturas verificable está desactivado: actívalo en Configuración "
            "para emitir facturas.");
    }
    const DocumentRow document = TRY(issuable_document(db, document_id));
    auto lines = read_lines(db, document_id);
    if (!lines) return issue_failure(lines.error());
    if (lines->empty()) return fail("La factura no tiene líneas: añade al menos una antes de emitirla.");

    auto date = agency_date(document.issue_date);
    if (!date) return fail("La fecha de la factura no es válida: " + date.error());
    if (document.issue_date > local_day(now)) {
        return fail("La fecha de la factura (" + date.value() +
                    ") es posterior a hoy: no se puede emitir una factura con fecha futura.");
    }

    const std::string number = trim_record_value(document.number);
    if (number.empty()) return fail("La factura no tiene número («Número»).");

    const Issuer issuer = TRY(checked_issuer(db));

    const std::int64_t base_cents = TRY(cents_from_amount(document.subtotal));
    const std::int64_t tax_cents = TRY(cents_from_amount(document.tax_amount));
    const std::string base_text = TRY(amount_text(base_cents));
    const std::string tax_text = TRY(amount_text(tax_cents));
    const std::string grand_text = TRY(amount_text(base_cents + tax_cents));
    const std::string rate = TRY(rate_text(document.tax_rate));

    // The tax QR takes the number as it is; the agency accepts only printable ASCII there.
    if (auto address = qr_url(QrService::KeepsRecords, {issuer.tax_id, number, date.value(), grand_text});
        !address || number.size() > 60) {
        return fail("El número de factura «" + number +
                    "» debe tener hasta 60 caracteres sin acentos ni símbolos especiales (letras, cifras, "
                    "guiones, barras).");
    }
    TRY(check_number_free(db, issuer.tax_id, number));

    std::optional<ClientRow> client;
    if (document.client_id) {
        auto row = read_client(db, *document.client_id);
        if (!row) return issue_failure(row.error());
        client = std::move(row.value());
    }
    const Json recipient = TRY(recipient_of(client));
    const InvoiceKind kind = TRY(invoice_kind(db, document_id, recipient, base_cents + tax_cents));
    const Json exemption = TRY(exemption_of(db, document_id, rate));

    InvoiceRecord record;
    record.document_id = document_id;
    ChainRecord& chain = record.chain;
    chain.kind = RecordKind::Alta;
    chain.issuer_tax_id = issuer.tax_id;
    chain.number = number;
    chain.issue_date = date.value();
    chain.invoice_type = kind.type;
    chain.tax_total = tax_text;
    chain.grand_total = grand_text;
    TRY(chain_record(db, chain, now));

    Json line_rows = Json::array();
    for (const LineRow& line : lines.value()) line_rows.push_back(to_json(line));
    Json snapshot = {
        {"document", to_json(document)},
        {"lines", line_rows},
        {"issuer",
         {{"name", issuer.name},
          {"tax_id", issuer.tax_id},
          {"tax_id_label", issuer.row.tax_id_label},
          {"address", json_or_null(issuer.row.address)},
          {"email", json_or_null(issuer.row.email)},
          {"phone", json_or_null(issuer.row.phone)}}},
        {"client", client ? to_json(*client) : Json(nullptr)},
        {"recipient", recipient},
        {"rectified", kind.rectified},
        {"breakdown",
         {{"tax", document.tax_name == "IGIC" ? "03" : "01"},
          {"rate", rate},
          {"base", base_text},
          {"tax_amount", tax_text},
          {"exemption", exemption}}},
        {"description", description_of(lines.value())},
    };
    // The mode the record is made in stays with it: its tax QR keeps that mode's address.
    if (const auto keeping = snapshot_keeping(TRY(read_record_mode(db)))) snapshot["keeping"] = *keeping;
    record.snapshot = snapshot.dump(-1, ' ', false, Json::error_handler_t::replace);
    return record;
}

}  // namespace

Result<InvoiceRecord> issue_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    auto transaction = store::WriteTransaction::begin(db);
    if (!transaction) return issue_failure(transaction.error());
    if (auto existing = TRY(find_record(db, document_id, RecordKind::Alta))) return std::move(*existing);

    auto record = TRY(build_record(db, document_id, now));
    return commit_record(db, transaction.value(), std::move(record),
                         "UPDATE documents SET status = 'sent', updated_at = datetime('now') "
                         "WHERE id = ?1 AND status = 'draft'",
                         "issue_invoice");
}

Result<InvoiceRecord> cancel_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    auto transaction = store::WriteTransaction::begin(db);
    if (!transaction) return fail("cancel_invoice: " + transaction.error());
    if (auto existing = TRY(find_record(db, document_id, RecordKind::Anulacion))) return std::move(*existing);

    const auto issued = TRY(find_record(db, document_id, RecordKind::Alta));
    if (!issued) {
        return fail(
            "Esta factura no está emitida: no hay nada que anular (un borrador se puede editar o borrar).");
    }
    const ChainRecord& original = issued->chain;

    InvoiceRecord record;
    record.document_id = document_id;
    ChainRecord& chain = record.chain;
    chain.kind = RecordKind::Anulacion;
    chain.issuer_tax_id = original.issuer_tax_id;
    chain.number = original.number;
    chain.issue_date = original.issue_date;
    TRY(chain_record(db, chain, now));

    auto document = read_document(db, document_id);
    if (!document) return fail("cancel_invoice: " + document.error());
    Json document_json = nullptr;
    if (const auto& d = document.value()) {
        document_json = {{"id", d->id},
                         {"type", d->type},
                         {"number", d->number},
                         {"status", d->status},
                         {"issue_date", d->issue_date}};
    }
    const Json snapshot = {{"document", document_json}, {"cancelled_record_id", original.id}};
    record.snapshot = snapshot.dump(-1, ' ', false, Json::error_handler_t::replace);

    return commit_record(
        db, transaction.value(), std::move(record),
        "UPDATE documents SET status = 'cancelled', updated_at = datetime('now') WHERE id = ?1",
        "cancel_invoice");
}

}  // namespace tallio::services::verifiable
