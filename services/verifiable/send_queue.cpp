#include "services/verifiable/send_queue.hpp"

#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/record_store.hpp"
#include "store/statement.hpp"
#include "store/transaction.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

Correction correction_of(const std::string& stored) {
    if (stored == "subsanacion") return Correction::subsanacion;
    if (stored == "rechazo_previo") return Correction::rechazo_previo;
    return Correction::none;
}

bool accepted(std::string_view state) {
    return state == "accepted" || state == "accepted_with_errors" || state == "duplicate_accepted";
}

// The queue's state of a record the agency answered for.
std::string_view settled_state(const AnswerLine& line) {
    if (line.code == kDuplicateRecordCode) return "duplicate_accepted";
    if (line.state == "Correcto") return "accepted";
    if (line.state == "AceptadoConErrores") return "accepted_with_errors";
    return "rejected";
}

// The answer's line for a record, matched by the invoice it names and the kind of operation.
const AnswerLine* line_for(const AgencyAnswer& answer, const InvoiceRecord& record) {
    const std::string_view operation = record.chain.kind == RecordKind::Alta ? "Alta" : "Anulacion";
    for (const AnswerLine& line : answer.lines) {
        if (line.issuer_tax_id == record.chain.issuer_tax_id && line.number == record.chain.number &&
            line.issue_date == record.chain.issue_date &&
            (line.operation.empty() || line.operation == operation)) {
            return &line;
        }
    }
    return nullptr;
}

Result<std::int64_t> insert_answer(sqlite3* db, std::string_view now, const std::string& csv,
                                   const std::string& status, std::optional<std::int64_t> wait,
                                   const std::string& fault, std::string_view xml) {
    auto insert = TRY(store::Statement::prepare(
        db,
        "INSERT INTO send_answers (received_at, csv, status, wait_seconds, fault, xml) "
        "VALUES (?1, nullif(?2, ''), nullif(?3, ''), ?4, nullif(?5, ''), ?6)"));
    TRY(insert.bind_text(1, now));
    TRY(insert.bind_text(2, csv));
    TRY(insert.bind_text(3, status));
    TRY(wait ? insert.bind_integer(4, *wait) : insert.bind_null(4));
    TRY(insert.bind_text(5, fault));
    TRY(insert.bind_text(6, xml));
    TRY(insert.run());
    return static_cast<std::int64_t>(sqlite3_last_insert_rowid(db));
}

Status count_attempt(sqlite3* db, const std::vector<QueuedRecord>& sent) {
    auto attempt = TRY(
        store::Statement::prepare(db, "UPDATE send_queue SET attempts = attempts + 1 WHERE record_id = ?1"));
    for (const QueuedRecord& queued : sent) {
        TRY(attempt.bind_integer(1, queued.item.record.chain.id));
        TRY(attempt.run());
        sqlite3_reset(attempt.get());
    }
    return {};
}

}  // namespace

Status queue_if_sending(sqlite3* db, std::int64_t record_id) {
    if (TRY(read_record_mode(db)).keeping != RecordKeeping::send) return {};
    auto insert = TRY(store::Statement::prepare(
        db,
        "INSERT INTO send_queue (record_id, late, next_attempt_at) VALUES (?1, EXISTS (SELECT 1 FROM "
        "send_queue "
        "WHERE state = 'pending' AND late = 1), (SELECT max(next_attempt_at) FROM send_queue "
        "WHERE state = 'pending' AND late = 1))"));
    TRY(insert.bind_integer(1, record_id));
    return insert.run();
}

Result<std::vector<QueuedRecord>> next_message(sqlite3* db) {
    // The oldest pending record decides the issuer and whether this message carries late records.
    auto oldest = TRY(store::Statement::prepare(
        db,
        "SELECT r.issuer_tax_id, q.late FROM send_queue q JOIN invoice_records r ON r.id = q.record_id "
        "WHERE q.state = 'pending' ORDER BY q.record_id LIMIT 1"));
    std::vector<QueuedRecord> message;
    if (!TRY(oldest.step())) return message;
    const std::string issuer = oldest.column_text(0);
    const std::int64_t late = sqlite3_column_int64(oldest.get(), 1);

    auto rows = TRY(store::Statement::prepare(
        db,
        "SELECT q.record_id, q.late, coalesce(q.correction, '') FROM send_queue q "
        "JOIN invoice_records r ON r.id = q.record_id "
        "WHERE q.state = 'pending' AND r.issuer_tax_id = ?1 AND q.late = ?2 ORDER BY q.record_id LIMIT ?3"));
    TRY(rows.bind_text(1, issuer));
    TRY(rows.bind_integer(2, late));
    TRY(rows.bind_integer(3, static_cast<std::int64_t>(kMaxRecordsPerMessage)));
    std::vector<std::pair<std::int64_t, std::string>> picked;
    while (TRY(rows.step())) picked.emplace_back(sqlite3_column_int64(rows.get(), 0), rows.column_text(2));
    for (const auto& [id, correction] : picked) {
        auto record = TRY(record_by_id(db, id));
        if (!record) return fail("send_queue: record " + std::to_string(id) + " is missing");
        auto previous = TRY(previous_record(db, *record));
        message.push_back(
            {ChainedRecord{std::move(*record), std::move(previous)}, late != 0, correction_of(correction)});
    }
    return message;
}

Result<std::int64_t> pending_count(sqlite3* db) {
    auto count =
        TRY(store::Statement::prepare(db, "SELECT count(*) FROM send_queue WHERE state = 'pending'"));
    TRY(count.step());
    return static_cast<std::int64_t>(sqlite3_column_int64(count.get(), 0));
}

Result<std::int64_t> store_answer(sqlite3* db, const std::vector<QueuedRecord>& sent,
                                  const AgencyAnswer& answer, std::string_view xml, std::string_view now,
                                  std::string_view today) {
    auto transaction = TRY(store::WriteTransaction::begin(db));
    const std::int64_t answer_id =
        TRY(insert_answer(db, now, answer.csv, answer.status, answer.wait_seconds, {}, xml));
    TRY(count_attempt(db, sent));
    auto settle = TRY(store::Statement::prepare(
        db,
        "UPDATE send_queue SET state = ?2, answer_id = ?3, record_state = ?4, error_code = ?5, "
        "error_description = nullif(?6, ''), last_error = NULL, next_attempt_at = NULL, correction = NULL "
        "WHERE record_id = ?1 AND state = 'pending'"));
    std::int64_t accepted_count = 0;
    for (const QueuedRecord& queued : sent) {
        const AnswerLine* line = line_for(answer, queued.item.record);
        if (line == nullptr) continue;
        const std::string_view state = settled_state(*line);
        if (accepted(state)) ++accepted_count;
        TRY(settle.bind_integer(1, queued.item.record.chain.id));
        TRY(settle.bind_text(2, state));
        TRY(settle.bind_integer(3, answer_id));
        TRY(settle.bind_text(4, line->state));
        TRY(line->code ? settle.bind_integer(5, *line->code) : settle.bind_null(5));
        TRY(settle.bind_text(6, line->description));
        TRY(settle.run());
        sqlite3_reset(settle.get());
    }
    if (accepted_count > 0) {
        TRY(store::run_with_text(
            db, "UPDATE record_mode SET first_sent_on = ?1 WHERE id = 1 AND first_sent_on IS NULL", today));
    }
    TRY(transaction.commit());
    return accepted_count;
}

Status record_failure(sqlite3* db, const std::vector<QueuedRecord>& sent, std::string_view error,
                      std::string_view now, std::string_view retry_at,
                      const std::optional<AgencyFault>& fault, std::string_view fault_xml) {
    auto transaction = TRY(store::WriteTransaction::begin(db));
    TRY(count_attempt(db, sent));
    std::optional<std::int64_t> answer_id;
    if (fault)
        answer_id = TRY(insert_answer(db, now, {}, {}, {}, fault->code + ": " + fault->message, fault_xml));
    auto hold = TRY(store::Statement::prepare(
        db,
        "UPDATE send_queue SET late = 1, next_attempt_at = ?1, "
        "last_error = CASE WHEN record_id IN (SELECT value FROM json_each(?2)) THEN ?3 ELSE last_error END, "
        "answer_id = CASE WHEN ?4 IS NOT NULL AND record_id IN (SELECT value FROM json_each(?2)) THEN ?4 "
        "ELSE answer_id END "
        "WHERE state = 'pending'"));
    Json ids = Json::array();
    for (const QueuedRecord& queued : sent) ids.push_back(queued.item.record.chain.id);
    TRY(hold.bind_text(1, retry_at));
    TRY(hold.bind_text(2, ids.dump()));
    TRY(hold.bind_text(3, error));
    TRY(answer_id ? hold.bind_integer(4, *answer_id) : hold.bind_null(4));
    TRY(hold.run());
    return transaction.commit();
}

Status queue_correction(sqlite3* db, std::int64_t record_id) {
    auto transaction = TRY(store::WriteTransaction::begin(db));
    auto read = TRY(store::Statement::prepare(db, "SELECT state FROM send_queue WHERE record_id = ?1"));
    TRY(read.bind_integer(1, record_id));
    if (!TRY(read.step()))
        return fail("Este registro no se envía a la Agencia Tributaria: no hay nada que subsanar.");
    const std::string state = read.column_text(0);
    if (state != "accepted_with_errors" && state != "rejected") {
        return fail(
            "Solo se subsana un registro que la Agencia Tributaria ha rechazado o aceptado con errores.");
    }
    auto requeue = TRY(store::Statement::prepare(
        db,
        "UPDATE send_queue SET state = 'pending', correction = ?2, next_attempt_at = NULL, last_error = NULL "
        "WHERE record_id = ?1"));
    TRY(requeue.bind_integer(1, record_id));
    TRY(requeue.bind_text(2, state == "rejected" ? "rechazo_previo" : "subsanacion"));
    TRY(requeue.run());
    return transaction.commit();
}

Result<Json> sending_of(sqlite3* db, std::int64_t record_id) {
    auto read = TRY(store::Statement::prepare(
        db,
        "SELECT q.state, q.late, q.attempts, q.next_attempt_at, q.last_error, q.record_state, q.error_code, "
        "q.error_description, a.csv, q.correction FROM send_queue q LEFT JOIN send_answers a ON a.id = "
        "q.answer_id "
        "WHERE q.record_id = ?1"));
    TRY(read.bind_integer(1, record_id));
    if (!TRY(read.step())) return Json(nullptr);
    const auto text_or_null = [&](int column) {
        return sqlite3_column_type(read.get(), column) == SQLITE_NULL ? Json(nullptr)
                                                                      : Json(read.column_text(column));
    };
    return Json{{"state", read.column_text(0)},
                {"late", sqlite3_column_int64(read.get(), 1) != 0},
                {"attempts", sqlite3_column_int64(read.get(), 2)},
                {"next_attempt_at", text_or_null(3)},
                {"last_error", text_or_null(4)},
                {"record_state", text_or_null(5)},
                {"error_code", sqlite3_column_type(read.get(), 6) == SQLITE_NULL
                                   ? Json(nullptr)
                                   : Json(sqlite3_column_int64(read.get(), 6))},
                {"error_description", text_or_null(7)},
                {"csv", text_or_null(8)},
                {"correction", text_or_null(9)}};
}

}  // namespace tallio::services::verifiable
