#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/signed_records.hpp"

// The event log of a system that keeps its invoice records on this machine (Orden HAC/1177/2024 art. 9,
// the agency's EventosSIF.xsd): one chain of events of its own, each naming the fingerprint of the one
// before it (art. 13.1 c), each written as the agency's RegistroEvento and signed like the records
// (services/verifiable/signed_records.hpp), in the write group of what it reports. Table record_events.
namespace tallio::services::verifiable {

// TipoEvento.
enum class EventType {
    operation_started = 1,  // the system starts working with records kept on this machine
    operation_ended = 2,    // and stops
    records_check = 3,      // a check of the invoice records starts
    records_anomaly = 4,    // it found an anomaly
    events_check = 5,       // a check of the events starts
    events_anomaly = 6,     // it found an anomaly
    backup_restored = 7,    // a backup was restored
    records_exported = 8,   // the invoice records of a period were exported
    events_exported = 9,    // the events of a period were exported
    summary = 10,           // summary of the events and records since the last summary
};

std::string event_type_code(EventType type);  // "01"…"10"

// A record as an event names it: IDFacturaExpedida(Huella).
struct RecordReference {
    std::string issuer_tax_id;
    std::string number;
    std::string issue_date;  // DD-MM-YYYY
    std::string hash;
};

// What a check covered (03, 05): how many records (or events) each of its four checks processed.
struct CheckScope {
    std::size_t fingerprints = 0;
    std::size_t signatures = 0;
    std::size_t chain = 0;
    std::size_t dates = 0;
};

// An anomaly found (04, 06): TipoAnomalia ("01"…"15", "90"), what it is, and the record at fault.
struct Anomaly {
    std::string type;
    std::string detail;  // at most 100 characters are written
    std::optional<RecordReference> record;
};

// An export of invoice records (08): the period's bounds as date-times, its first and last record,
// how many altas and their sums, how many anulaciones.
struct RecordsExport {
    std::string from;
    std::string to;
    RecordReference first;
    RecordReference last;
    std::size_t altas = 0;
    std::string tax_sum;    // "12.34"
    std::string total_sum;  // "56.78"
    std::size_t anulaciones = 0;
};

// A summary (10): each type of event since the last summary with how many, and the invoice records
// made since: the first and last, how many altas and their sums, how many anulaciones.
struct EventSummary {
    std::vector<std::pair<std::string, std::size_t>> events;
    std::optional<RecordReference> first;
    std::optional<RecordReference> last;
    std::size_t altas = 0;
    std::string tax_sum = "0.00";
    std::string total_sum = "0.00";
    std::size_t anulaciones = 0;
};

using EventData = std::variant<std::monostate, CheckScope, Anomaly, RecordsExport, EventSummary>;

struct NewEvent {
    EventType type = EventType::operation_started;
    EventData data;
    std::string other;  // OtrosDatosEvento, at most 100 characters are written
};

// One stored event.
struct StoredEvent {
    std::int64_t id = 0;
    std::string type;  // "01"…
    std::string issuer_tax_id;
    std::string generated_at;
    std::string previous_hash;
    std::string hash_input;
    std::string hash;
    std::string xml;
    bool is_signed = false;
    std::optional<std::string> signer;
};

// The text whose SHA-256 is an event's fingerprint, as the agency's technical note on fingerprints lays
// it out for event records: the producer's tax id, the system's id, version and installation number,
// the taxpayer's tax id, the event's type, the previous event's fingerprint (empty for the first) and
// the event's time, as name=value pairs joined by "&".
std::string event_hash_input(const about::SystemIdentity& system, const std::string& issuer_tax_id,
                             const std::string& type, const std::string& previous_hash,
                             const std::string& generated_at);

// Adds `event` at the end of the event chain, inside the caller's write group, when the records are
// kept on this machine and the company has a valid tax id and name (the taxpayer the events name);
// nothing otherwise. Signed like the records: refused from the day the signature is compulsory without
// a usable certificate.
Result<std::optional<StoredEvent>> append_event(sqlite3* db, const NewEvent& event,
                                                const RecordSigning& signing, const LocalTime& now);

// The same in a write group of its own.
Result<std::optional<StoredEvent>> record_event(sqlite3* db, const NewEvent& event,
                                                const RecordSigning& signing, const LocalTime& now);

// Every event, oldest first.
Result<std::vector<StoredEvent>> all_events(sqlite3* db);

// What an export of the invoice records made from day `from` to day `to` (both "YYYY-MM-DD", by the
// day of their generation time, as the export takes them) covered, its bounds the first and last
// record's times; nothing for a period without records.
Result<std::optional<RecordsExport>> records_export_of(sqlite3* db, std::string_view from,
                                                       std::string_view to);

// The summary event (10) of the events and invoice records made since the last summary, appended as
// append_event does.
Result<std::optional<StoredEvent>> append_summary(sqlite3* db, const RecordSigning& signing,
                                                  const LocalTime& now);

// A summary is due every six hours of operation: six hours after the last summary or, before the first,
// after the operation started (the last start event).
inline constexpr std::int64_t kSummaryEverySeconds = 6 * 60 * 60;

// The summary, in a write group of its own, when one is due at `now`; nothing otherwise.
Result<std::optional<StoredEvent>> summarize_if_due(sqlite3* db, const RecordSigning& signing,
                                                    const LocalTime& now);

// At shutdown, in one write group: a summary, then the end of operation (02).
Status record_shutdown(sqlite3* db, const RecordSigning& signing, const LocalTime& now);

}  // namespace tallio::services::verifiable
