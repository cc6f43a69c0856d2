#include "services/verifiable/cancel_invoice.hpp"

#include "services/verifiable/chain_tail.hpp"
#include "services/verifiable/commit_record.hpp"
#include "services/verifiable/fingerprint.hpp"
#include "services/verifiable/row_json.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {

Result<InvoiceRecord> cancel_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now) {
    auto transaction = store::WriteTransaction::begin(db);
    if (!transaction) return fail("cancel_invoice: " + transaction.error());
    auto existing = find_record(db, document_id, RecordKind::Cancellation);
    if (!existing) return existing.failure();
    if (existing.value()) return std::move(*existing.value());

    auto issued = find_record(db, document_id, RecordKind::Registration);
    if (!issued) return issued.failure();
    if (!issued.value()) {
        return fail(
            "Esta factura no está emitida: no hay nada que anular (un borrador se puede editar o borrar).");
    }
    const ChainRecord& original = issued.value()->chain;
    auto tail = checked_chain_tail(db, original.issuer_tax_id, now);
    if (!tail) return tail.failure();

    InvoiceRecord record;
    record.document_id = document_id;
    ChainRecord& chain = record.chain;
    chain.kind = RecordKind::Cancellation;
    chain.issuer_tax_id = original.issuer_tax_id;
    chain.number = original.number;
    chain.issue_date = original.issue_date;
    chain.previous_hash = tail.value() ? tail.value()->chain.hash : std::string();
    chain.generated_at = local_timestamp(now);
    chain.hash_input = expected_hash_input(chain);
    auto hash = fingerprint(chain.hash_input);
    if (!hash) return hash.failure();
    chain.hash = hash.value();

    auto document =
        row_json(db, "SELECT id, type, number, status, issue_date FROM documents WHERE id = ?1", document_id);
    if (!document) return fail("cancel_invoice: " + document.error());
    const nlohmann::ordered_json snapshot = {
        {"document", document.value() ? *document.value() : nlohmann::ordered_json(nullptr)},
        {"cancelled_record_id", original.id},
    };
    record.snapshot = snapshot.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

    return commit_record(
        db, transaction.value(), std::move(record),
        "UPDATE documents SET status = 'cancelled', updated_at = datetime('now') WHERE id = ?1",
        "cancel_invoice");
}

}  // namespace tallio::services::verifiable
