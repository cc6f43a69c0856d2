#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/verifiable/agency_answer.hpp"
#include "services/verifiable/export_records.hpp"

// The records on their way to the tax agency (table send_queue) and the agency's answers
// (send_answers): every record made while records are sent waits there, in the order it was made,
// until an answer settles it.
namespace tallio::services::verifiable {

// How a record is sent again after the agency's answer named an error in it.
enum class Correction {
    none,
    subsanacion,     // after "AceptadoConErrores": Subsanacion = S
    rechazo_previo,  // after "Incorrecto": Subsanacion = S and RechazoPrevio = S
};

// Queues the record when records are sent (record_mode.mode = 'send'); nothing otherwise. Runs inside
// the caller's write group, with the record. A record queued while an earlier one is held back by a
// failed send is late from the start and waits for the same retry.
Status queue_if_sending(sqlite3* db, std::int64_t record_id);

// A queued record with the one before it in its chain, as the message carries it.
struct QueuedRecord {
    ChainedRecord item;
    bool late = false;
    Correction correction = Correction::none;
};

// The next message's records: the oldest pending record's issuer and that issuer's pending records
// after it, in the order they were made, at most kMaxRecordsPerMessage, either all late or all on time
// (the late ones, always the oldest, go first in a message of their own). Empty when nothing waits.
Result<std::vector<QueuedRecord>> next_message(sqlite3* db);

// How many records wait to be sent.
Result<std::int64_t> pending_count(sqlite3* db);

// Keeps the agency's answer whole and settles each record of `sent` the answer names: "Correcto" →
// accepted, "AceptadoConErrores" → accepted with errors, error 3000 → already accepted, any other
// "Incorrecto" → rejected, each with the agency's state, code and description. A record the answer does
// not name stays pending. The first record accepted sets record_mode.first_sent_on to `today`
// ("YYYY-MM-DD"). One write group. Returns how many records were accepted (the three accepted states).
Result<std::int64_t> store_answer(sqlite3* db, const std::vector<QueuedRecord>& sent,
                                  const AgencyAnswer& answer, std::string_view xml, std::string_view now,
                                  std::string_view today);

// A send that got no answer (no connection, an HTTP error, a fault): the records of `sent` count one more
// attempt with `error`; every pending record becomes late and waits until `retry_at`; a fault's answer,
// when there is one, is kept whole. One write group.
Status record_failure(sqlite3* db, const std::vector<QueuedRecord>& sent, std::string_view error,
                      std::string_view now, std::string_view retry_at,
                      const std::optional<AgencyFault>& fault = {}, std::string_view fault_xml = {});

// Asks to send a record again as a correction of the one the agency answered with an error: refused
// unless the record is "AceptadoConErrores" (→ Subsanacion) or "Incorrecto" (→ Subsanacion with
// RechazoPrevio).
Status queue_correction(sqlite3* db, std::int64_t record_id);

// A record's sending as the page shows it: null when it is not queued, otherwise
// {state, late, attempts, next_attempt_at, last_error, record_state, error_code, error_description, csv,
// correction}.
Result<nlohmann::ordered_json> sending_of(sqlite3* db, std::int64_t record_id);

}  // namespace tallio::services::verifiable
