#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

// The documents kept beside the records (services/verifiable/signed_records.hpp), checked one by one:
// each signature must verify (services/signing/xades.hpp) and each document must still be its record's
// (it carries the record's fingerprint).
namespace tallio::services::verifiable {

// {ok, checked, signed, unsigned, records: [{id, number, kind, state, signer, signer_tax_id, signed_at,
// problem}], first_invalid: null | {id, number, problem}}, records in the order they were made. `state`
// is "valid" (signed, and the signature verifies), "unsigned" (kept without a signature), "invalid"
// (the signature does not verify or the document is not its record's; `problem` says why in Spanish,
// naming the record) or "none" (no document kept: made before documents were kept, or sent to the
// agency). `ok` is false when any is invalid.
Result<nlohmann::ordered_json> check_record_signatures(sqlite3* db);

}  // namespace tallio::services::verifiable
