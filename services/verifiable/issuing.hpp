#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "base/result.hpp"
#include "services/verifiable/record.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/signed_records.hpp"

// Issuing an invoice and cancelling an issued one: each adds one record to the issuer's chain and
// sets the document's status in the same write group.
namespace tallio::services::verifiable {

// Legal limit of a simplified invoice (RD 1619/2012 art. 4.1): 400 euros, VAT included.
inline constexpr std::int64_t kSimplifiedLimitCents = 40000;

// Issues the invoice: checks it, adds its alta (fingerprint chained to the issuer's last record, made
// at `now`, with a snapshot of what was issued) and turns a draft into sent, in one write group. An
// invoice already issued gets its alta back and nothing is written. Refusals are Spanish sentences
// naming what to fix; nothing is written then either. While the records are kept on this machine the
// record's document goes beside it in the same write group, signed with `signing`'s certificate
// (services/verifiable/signed_records.hpp).
Result<InvoiceRecord> issue_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now,
                                    const RecordSigning& signing);

// Cancels an issued invoice: adds its anulacion to the issuer's chain (made at `now`) and sets the
// document's status to cancelled, in one write group. An invoice already cancelled gets its anulacion
// back and nothing is written. Works whether registration is switched on or off, so an invoice issued
// earlier can always be cancelled. Its document is kept as issuing keeps it.
Result<InvoiceRecord> cancel_invoice(sqlite3* db, std::int64_t document_id, const LocalTime& now,
                                     const RecordSigning& signing);

}  // namespace tallio::services::verifiable
