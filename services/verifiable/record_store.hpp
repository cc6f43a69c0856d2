#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/verifiable/record.hpp"
#include "services/verifiable/record_values.hpp"
#include "store/transaction.hpp"

// The stored records (table invoice_records) and the switch that turns registration on
// (verifiable_settings): reading them, adding a record at the end of its chain, and the forms in
// which the page receives them.
namespace tallio::services::verifiable {

// The document's record of that kind, if it has one.
Result<std::optional<InvoiceRecord>> find_record(sqlite3* db, std::int64_t document_id, RecordKind kind);

// The record with that id, if any.
Result<std::optional<InvoiceRecord>> record_by_id(sqlite3* db, std::int64_t id);

// The newest record of the issuer's chain, if any.
Result<std::optional<InvoiceRecord>> last_record(sqlite3* db, std::string_view issuer_tax_id);

// Every record in the order it was made (every chain, interleaved), without its snapshot.
Result<std::vector<InvoiceRecord>> all_records(sqlite3* db);

// The records made from day `from` to day `to` (both "YYYY-MM-DD", included, by the day of their
// generation time), in the order they were made.
Result<std::vector<InvoiceRecord>> records_of_period(sqlite3* db, std::string_view from, std::string_view to);

// The record before `record` in its issuer's chain, if any.
Result<std::optional<InvoiceRecord>> previous_record(sqlite3* db, const InvoiceRecord& record);

// Adds the record and sets its id.
Status insert_record(sqlite3* db, InvoiceRecord& record);

// {id, document_id, kind, issuer_tax_id, number, issue_date, invoice_type, tax_total, grand_total,
// previous_hash, hash, generated_at, qr_url}; the tax QR address of an alta (empty for an anulacion)
// names the checking service of systems that keep their records.
nlohmann::ordered_json record_to_json(const InvoiceRecord& record);

// The end of an issuer's chain, checked before a record is added to it: the last record must be the
// one the chain's anchor names (services/verifiable/chain_anchor.hpp), intact (its values give its
// hash input, whose SHA-256 is its fingerprint, and it names the record before it) and made no later
// than one minute after `now`; and every chain, this one and the other issuers', must verify whole
// (services/verifiable/verify_records.hpp): no record is added while any of them is broken. Nothing
// for an empty chain; a refusal that says what is wrong otherwise.
Result<std::optional<InvoiceRecord>> checked_chain_tail(sqlite3* db, std::string_view issuer_tax_id,
                                                        const LocalTime& now);

// The end of issuing or cancelling an invoice, inside its write group: adds `record` to its chain,
// moves the chain's anchor to it, queues it for the tax agency when records are sent
// (services/verifiable/send_queue.hpp), gives its document the new status with `set_status` (an UPDATE of
// documents whose ?1 is the document's id), writes what goes `beside` the stored record (given its id)
// and commits. Failures name `command`; on any of them nothing is written.
using BesideRecord = std::function<Status(std::int64_t record_id)>;
Result<InvoiceRecord> commit_record(sqlite3* db, store::WriteTransaction& transaction, InvoiceRecord record,
                                    std::string_view set_status, std::string_view command,
                                    const BesideRecord& beside = {});

// Row 1 of verifiable_settings: whether invoices are registered when issued, and the series of
// rectifying invoices (which the page advances when it saves one).
struct VerifiableSettings {
    bool enabled = false;
    std::optional<std::string> changed_at;
    std::string rectifying_prefix = "R-";
    std::int64_t rectifying_next = 1;
};

Result<VerifiableSettings> read_verifiable_settings(sqlite3* db);

// Turns registration on or off; `now` becomes changed_at when the switch changes.
Result<VerifiableSettings> write_verifiable_enabled(sqlite3* db, bool enabled, std::string_view now);

// {enabled, changed_at, rectifying_prefix, rectifying_next}
nlohmann::ordered_json settings_to_json(const VerifiableSettings& settings);

}  // namespace tallio::services::verifiable
