#include "services/verifiable/record_sender.hpp"

#include <ctime>

#include "services/verifiable/agency_answer.hpp"
#include "services/verifiable/document_rows.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/send_message.hpp"
#include "services/verifiable/send_queue.hpp"

namespace tallio::services::verifiable {
namespace {

std::string utc_text(SendTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string local_day_of(SendTime time) {
    return local_day(LocalTime{std::chrono::floor<std::chrono::seconds>(time), local_now().utc_offset});
}

// The issuer as the newest alta of the message recorded it, or the company's name now.
Result<MessageIssuer> issuer_of(sqlite3* db, const std::vector<QueuedRecord>& message) {
    MessageIssuer issuer{{}, message.front().item.record.chain.issuer_tax_id};
    for (auto it = message.rbegin(); it != message.rend() && issuer.name.empty(); ++it) {
        const auto snapshot = nlohmann::json::parse(it->item.record.snapshot, nullptr, false);
        if (snapshot.is_object() && snapshot.contains("issuer") && snapshot["issuer"].is_object() &&
            snapshot["issuer"].contains("name") && snapshot["issuer"]["name"].is_string()) {
            issuer.name = snapshot["issuer"]["name"].get<std::string>();
        }
    }
    if (issuer.name.empty()) {
        const auto company = TRY(read_issuer(db));
        issuer.name = company ? company->company_name : std::string();
    }
    return issuer;
}

Result<SendTurn> failed(sqlite3* db, const std::vector<QueuedRecord>& message, const std::string& error,
                        SendTime now, const std::optional<AgencyFault>& fault = {},
                        std::string_view xml = {}) {
    const SendTime retry = now + kRetryWait;
    TRY(record_failure(db, message, error, utc_text(now), utc_text(retry), fault, xml));
    return SendTurn{SendTurn::Kind::failed, static_cast<std::int64_t>(message.size()), 0, error, retry};
}

}  // namespace

Result<SendTurn> send_turn(sqlite3* db, AgencyTransport& transport, const about::SystemIdentity& system,
                           SendTime now, std::chrono::seconds& last_wait) {
    const std::vector<QueuedRecord> message = TRY(next_message(db));
    if (message.empty()) return SendTurn{SendTurn::Kind::idle, 0, 0, {}, now};
    const MessageIssuer issuer = TRY(issuer_of(db, message));
    const std::string envelope = TRY(send_envelope(issuer, system, message));

    auto reply = transport.post(envelope);
    if (!reply) return failed(db, message, reply.error(), now);
    auto parsed = parse_agency_answer(reply->body);
    if (parsed && parsed->fault) {
        return failed(db, message,
                      "La Agencia Tributaria rechazó el envío: " + parsed->fault->message + " (" +
                          parsed->fault->code + ")",
                      now, parsed->fault, reply->body);
    }
    if (reply->status != 200) {
        return failed(db, message,
                      "La Agencia Tributaria respondió con el estado HTTP " + std::to_string(reply->status),
                      now);
    }
    if (!parsed)
        return failed(db, message, "La respuesta de la Agencia Tributaria no se entiende: " + parsed.error(),
                      now);

    const AgencyAnswer& answer = *parsed->answer;
    const std::int64_t accepted =
        TRY(store_answer(db, message, answer, reply->body, utc_text(now), local_day_of(now)));
    if (answer.wait_seconds) last_wait = std::chrono::seconds(*answer.wait_seconds);
    // A whole message waiting goes at once (art. 16.2): the wait is for records that trickle in.
    const bool full_message_waits =
        TRY(pending_count(db)) >= static_cast<std::int64_t>(kMaxRecordsPerMessage);
    return SendTurn{SendTurn::Kind::sent,
                    static_cast<std::int64_t>(message.size()),
                    accepted,
                    {},
                    full_message_waits ? now : now + last_wait};
}

RecordSender::RecordSender(OpenDatabase open, MakeTransport transport, about::SystemIdentity system,
                           SendClock& clock)
    : open_(std::move(open)),
      make_transport_(std::move(transport)),
      system_(std::move(system)),
      clock_(clock) {}

RecordSender::~RecordSender() { stop(); }

void RecordSender::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void RecordSender::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    signal_.notify_all();
}

void RecordSender::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    signal_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::string RecordSender::last_error() const {
    std::lock_guard lock(mutex_);
    return last_error_;
}

void RecordSender::run() {
    std::chrono::seconds last_wait = kFirstWait;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            woken_ = false;
        }
        const SendTime now = clock_.now();
        SendTurn turn{SendTurn::Kind::failed, 0, 0, {}, now + kRetryWait};
        if (auto db = open_(); !db) {
            turn.error = db.error();
        } else if (auto transport = make_transport_(db->get()); !transport) {
            turn.error = "no transport";
        } else if (auto done = send_turn(db->get(), *transport, system_, now, last_wait); !done) {
            turn.error = done.error();
        } else {
            turn = done.value();
        }
        std::unique_lock lock(mutex_);
        last_error_ = turn.kind == SendTurn::Kind::failed ? turn.error : std::string();
        if (turn.kind == SendTurn::Kind::idle) {
            // Nothing waits: a new record wakes the sender; an hourly look finds any left behind.
            clock_.wait_until(lock, signal_, now + kRetryWait, [this] { return stopping_ || woken_; });
        } else {
            clock_.wait_until(lock, signal_, turn.next, [this] { return stopping_; });
        }
    }
}

}  // namespace tallio::services::verifiable
