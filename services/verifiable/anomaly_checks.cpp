#include "services/verifiable/anomaly_checks.hpp"

#include "services/signing/xades.hpp"
#include "services/verifiable/event_log.hpp"
#include "services/verifiable/record_signatures.hpp"
#include "services/verifiable/verify_records.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

// TipoAnomalia for a break the records' verifier names.
std::string anomaly_type_of(const std::string& reason) {
    if (reason == "previous_hash")
        return "08";  // the previous fingerprint it names is not the previous record's
    if (reason == "time_order") return "11";  // made before the record before it
    if (reason == "anchor") return "05";      // records missing after it
    return "01";                              // its fingerprint is not its data's
}

Result<std::optional<RecordReference>> reference_of_record(sqlite3* db, std::int64_t id) {
    auto row = TRY(store::Statement::prepare(
        db, "SELECT issuer_tax_id, number, issue_date, hash FROM invoice_records WHERE id = ?1"));
    TRY(row.bind_integer(1, id));
    if (!TRY(row.step())) return std::optional<RecordReference>();
    return std::optional<RecordReference>(
        RecordReference{row.column_text(0), row.column_text(1), row.column_text(2), row.column_text(3)});
}

// Seconds since the epoch of an event's time, by SQLite's reading of its offset; nothing when unreadable.
Result<std::optional<std::int64_t>> seconds_of(sqlite3* db, const std::string& time) {
    auto row = TRY(store::Statement::prepare(db, "SELECT CAST(strftime('%s', ?1) AS INTEGER)"));
    TRY(row.bind_text(1, time));
    if (!TRY(row.step()) || sqlite3_column_type(row.get(), 0) == SQLITE_NULL)
        return std::optional<std::int64_t>();
    return std::optional<std::int64_t>(sqlite3_column_int64(row.get(), 0));
}

}  // namespace

Result<Json> verify_event_log(sqlite3* db) {
    const auto events = TRY(all_events(db));
    std::string previous_hash;
    std::optional<std::int64_t> previous_time;
    for (const StoredEvent& event : events) {
        std::string problem;
        const auto time = TRY(seconds_of(db, event.generated_at));
        if (event.previous_hash != previous_hash) {
            problem = "no enlaza con la huella del evento anterior";
        } else if (TRY(fingerprint(event.hash_input)) != event.hash) {
            problem = "su huella no es la de sus datos";
        } else if (event.xml.find("<sf:HuellaEvento>" + event.hash + "</sf:HuellaEvento>") ==
                   std::string::npos) {
            problem = "el documento guardado no es el de este evento";
        } else if (!time || (previous_time && *time < *previous_time)) {
            problem = "su hora es anterior a la del evento anterior";
        } else if (event.is_signed) {
            if (auto verified = signing::verify_enveloped(event.xml); !verified) problem = verified.error();
        }
        if (!problem.empty()) {
            return Json{{"ok", false},
                        {"checked", events.size()},
                        {"broken", {{"id", event.id}, {"type", event.type}, {"problem", problem}}}};
        }
        previous_hash = event.hash;
        previous_time = time;
    }
    return Json{{"ok", true}, {"checked", events.size()}, {"broken", nullptr}};
}

Result<Json> run_anomaly_checks(sqlite3* db, const RecordSigning& signing, const LocalTime& now) {
    const Json records = TRY(verify_invoice_records(db));
    const Json signatures = TRY(check_record_signatures(db));
    const Json events = TRY(verify_event_log(db));

    auto transaction = TRY(store::WriteTransaction::begin(db));
    const std::size_t checked = records["checked"].get<std::size_t>();
    const std::size_t documents = signatures["checked"].get<std::size_t>();
    TRY(append_event(db,
                     NewEvent{EventType::records_check, CheckScope{checked, documents, checked, checked}, {}},
                     signing, now));
    if (!records["broken"].is_null()) {
        const Json& broken = records["broken"];
        auto record = TRY(reference_of_record(db, broken["id"].get<std::int64_t>()));
        const Anomaly anomaly{anomaly_type_of(broken["reason"].get<std::string>()),
                              "Registro " + broken["number"].get<std::string>(), std::move(record)};
        TRY(append_event(db, NewEvent{EventType::records_anomaly, anomaly, {}}, signing, now));
    }
    for (const Json& row : signatures["records"]) {
        if (row["state"] != "invalid") continue;
        auto record = TRY(reference_of_record(db, row["id"].get<std::int64_t>()));
        const Anomaly anomaly{"02", row["problem"].get<std::string>(), std::move(record)};
        TRY(append_event(db, NewEvent{EventType::records_anomaly, anomaly, {}}, signing, now));
    }
    const std::size_t checked_events = events["checked"].get<std::size_t>();
    TRY(append_event(db,
                     NewEvent{EventType::events_check,
                              CheckScope{checked_events, checked_events, checked_events, checked_events},
                              {}},
                     signing, now));
    if (!events["broken"].is_null()) {
        TRY(append_event(
            db,
            NewEvent{EventType::events_anomaly,
                     Anomaly{"90",
                             "Evento " + std::to_string(events["broken"]["id"].get<std::int64_t>()) + ": " +
                                 events["broken"]["problem"].get<std::string>(),
                             std::nullopt},
                     {}},
            signing, now));
    }
    TRY(transaction.commit());
    return Json{{"records", records}, {"signatures", signatures}, {"events", events}};
}

}  // namespace tallio::services::verifiable
