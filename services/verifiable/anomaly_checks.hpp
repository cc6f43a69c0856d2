#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/signed_records.hpp"

// The anomaly checks of records kept on this machine: the invoice records' chains
// (services/verifiable/verify_records.hpp), every kept record's signature
// (services/verifiable/record_signatures.hpp) and the event log's own chain and signatures. Each run is
// itself in the event log: its start for the records (03) and for the events (05), then each anomaly
// found (04, 06), in one write group.
namespace tallio::services::verifiable {

// The event log checked alone: every event names the fingerprint of the one before it, its fingerprint
// is the SHA-256 of its hash input, its document carries that fingerprint, its signature (when signed)
// verifies, and its time is not before the one before it. {ok, checked, broken: null | {id, type,
// problem}}, the first broken event named.
Result<nlohmann::ordered_json> verify_event_log(sqlite3* db);

// Runs every check and writes what it found as events. {records: the chains' check, signatures: the
// signatures' check, events: the event log's check}.
Result<nlohmann::ordered_json> run_anomaly_checks(sqlite3* db, const RecordSigning& signing,
                                                  const LocalTime& now);

}  // namespace tallio::services::verifiable
