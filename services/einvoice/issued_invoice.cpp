#include "services/einvoice/issued_invoice.hpp"

#include <nlohmann/json.hpp>

#include "services/verifiable/record_store.hpp"
#include "store/statement.hpp"

namespace tallio::services::einvoice {
namespace {

using verifiable::RecordKind;

Result<bool> is_issued(sqlite3* db, std::int64_t document_id) {
    auto query = TRY(store::Statement::prepare(db, "SELECT 1 FROM issued_invoices WHERE id = ?1"));
    TRY(query.bind_integer(1, document_id));
    return query.step();
}

std::string text_at(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Party party_of(const nlohmann::json& snapshot) {
    return {text_at(snapshot, "name"), text_at(snapshot, "tax_id"), text_at(snapshot, "address"),
            text_at(snapshot, "email"), text_at(snapshot, "phone")};
}

Party party_of(const verifiable::IssuerRow& row) {
    return {row.company_name, row.tax_id_value, row.address.value_or(""), row.email.value_or(""),
            row.phone.value_or("")};
}

Party party_of(const verifiable::ClientRow& row) {
    return {row.name, row.tax_id.value_or(""), row.address.value_or(""), row.email.value_or(""),
            row.phone.value_or("")};
}

// The parties as the registration record took them, or as they are now for an invoice issued
// without one.
Status read_parties(sqlite3* db, const std::optional<verifiable::InvoiceRecord>& alta,
                    IssuedInvoice& invoice) {
    if (alta) {
        const auto snapshot = nlohmann::json::parse(alta->snapshot, nullptr, false);
        if (snapshot.is_object()) {
            invoice.seller = party_of(snapshot.value("issuer", nlohmann::json::object()));
            const auto client = snapshot.value("client", nlohmann::json());
            if (client.is_object()) invoice.buyer = party_of(client);
            return {};
        }
    }
    if (auto issuer = TRY(verifiable::read_issuer(db))) invoice.seller = party_of(*issuer);
    if (invoice.document.client_id) {
        if (auto client = TRY(verifiable::read_client(db, *invoice.document.client_id))) {
            invoice.buyer = party_of(*client);
        }
    }
    return {};
}

Result<std::optional<Rectified>> read_rectified(sqlite3* db, std::int64_t document_id) {
    const auto original_id = TRY(verifiable::read_rectified_id(db, document_id));
    if (!original_id) return std::optional<Rectified>();
    const auto original = TRY(verifiable::read_document(db, *original_id));
    if (!original) return fail("La factura que esta rectifica ya no existe.");
    const auto terms = TRY(verifiable::read_rectification_terms(db, document_id));
    return std::optional<Rectified>(
        Rectified{original->number, original->issue_date, terms ? terms->reason : std::string()});
}

Status read_payment_details(sqlite3* db, IssuedInvoice& invoice) {
    auto query = TRY(store::Statement::prepare(
        db, "SELECT coalesce(iban, ''), coalesce(payment_terms, '') FROM payment_details WHERE id = 1"));
    if (TRY(query.step())) {
        invoice.iban = query.column_text(0);
        invoice.payment_terms = query.column_text(1);
    }
    return {};
}

}  // namespace

Result<IssuedInvoice> read_issued_invoice(sqlite3* db, std::int64_t document_id) {
    auto document = TRY(verifiable::read_document(db, document_id));
    if (!document) return fail("La factura no existe: puede que se haya borrado.");
    if (document->type != "invoice") return fail("Solo las facturas se exportan como factura electrónica.");
    if (!TRY(is_issued(db, document_id))) {
        return fail(
            "Solo se exporta una factura emitida: emítela antes de exportarla como factura electrónica.");
    }
    IssuedInvoice invoice;
    invoice.document = std::move(*document);
    invoice.lines = TRY(verifiable::read_lines(db, document_id));
    const auto alta = TRY(verifiable::find_record(db, document_id, RecordKind::Alta));
    TRY(read_parties(db, alta, invoice));
    invoice.exemption_cause = TRY(verifiable::read_exemption_cause(db, document_id));
    invoice.rectified = TRY(read_rectified(db, document_id));
    TRY(read_payment_details(db, invoice));
    if (alta) invoice.qr_url = verifiable::record_to_json(*alta).value("qr_url", "");
    return invoice;
}

}  // namespace tallio::services::einvoice
