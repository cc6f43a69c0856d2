// Records on their way to the tax agency: the queue, the SOAP message, the agency's answers and the
// sender's turns and waits, with a scripted transport and a clock the tests move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/verifiable/agency_answer.hpp"
#include "services/verifiable/record_sender.hpp"
#include "services/verifiable/send_message.hpp"
#include "services/verifiable/send_queue.hpp"
#include "store/connection.hpp"
#include "support/record_signing.hpp"
#include "verifiable_send_fixture.hpp"

namespace tallio::testing {
namespace {

namespace v = services::verifiable;
using ::testing::HasSubstr;
using ::testing::Not;

const v::SendTime kNoon = std::chrono::sys_days{std::chrono::year{2025} / 3 / 10} + std::chrono::hours{11};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(SendTest, RecordsMadeInSendModeAreQueuedInTheirOrderWithTheRecordAndNotInLocalMode) {
    const auto first = issue("F-1");
    const auto second = issue("F-2");
    execute("UPDATE record_mode SET mode = 'local' WHERE id = 1");
    issue("F-3");
    EXPECT_EQ(
        query_text("SELECT group_concat(record_id || ':' || state || ':' || late, ' ') FROM send_queue"),
        std::to_string(first) + ":pending:0 " + std::to_string(second) + ":pending:0");
    auto db = connect();
    EXPECT_EQ(v::pending_count(db.get()).value(), 2);
    const auto message = v::next_message(db.get()).value();
    ASSERT_EQ(message.size(), 2u);
    EXPECT_EQ(message[0].item.record.chain.number, "F-1");
    EXPECT_FALSE(message[0].item.previous.has_value());
    EXPECT_EQ(message[1].item.previous->chain.number, "F-1");
}

TEST_F(SendTest, AMessageHoldsAtMostAThousandRecordsOfOneIssuerAndLateOnesTravelApart) {
    execute("UPDATE record_mode SET mode = 'local' WHERE id = 1");
    issue("F-1");
    // 1002 more records of the same issuer, copies of the first under their own numbers (issuing each
    // would check every chain each time).
    execute(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1003) "
        "INSERT INTO documents (type, number, issue_date, currency_symbol, tax_name, tax_rate, subtotal, "
        "tax_amount, total) SELECT 'invoice', 'F-' || i, '2025-03-10', '€', 'IVA', 21, 100, 21, 121 FROM n;"
        "INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type, "
        "tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot) SELECT d.id, "
        "r.kind, "
        "r.issuer_tax_id, d.number, r.issue_date, r.invoice_type, r.tax_total, r.grand_total, "
        "printf('%064X', d.id - 1), r.hash_input, printf('%064X', d.id), r.generated_at, r.snapshot "
        "FROM documents d JOIN invoice_records r ON r.id = 1 WHERE d.id > r.document_id ORDER BY d.id");
    // Queue them as sending would have: the first two held back by a failed send.
    execute("INSERT INTO send_queue (record_id, late) SELECT id, id <= 2 FROM invoice_records ORDER BY id");
    auto db = connect();
    auto late = v::next_message(db.get()).value();
    ASSERT_EQ(late.size(), 2u);
    EXPECT_TRUE(late[0].late && late[1].late);
    execute("UPDATE send_queue SET state = 'accepted' WHERE late = 1");
    auto message = v::next_message(db.get()).value();
    ASSERT_EQ(message.size(), v::kMaxRecordsPerMessage);
    EXPECT_EQ(message.front().item.record.chain.number, "F-3");
    EXPECT_EQ(message.back().item.record.chain.number, "F-1002");
    const std::string envelope =
        v::send_envelope({"Acme Estudio S.L.", "B12345674"}, system(), message).value();
    EXPECT_EQ(occurrences(envelope, "<sfLR:RegistroFactura>"), 1000u);
    EXPECT_EQ(envelope_schema_errors(envelope), "");
}

TEST_F(SendTest, TheEnvelopeCarriesIncidenciaForLateRecordsAndTheCorrectionFlagsAndMeetsTheSchema) {
    issue("F-1");
    issue("F-2");
    issue("F-3");
    auto db = connect();
    auto message = v::next_message(db.get()).value();
    ASSERT_EQ(message.size(), 3u);

    const std::string on_time =
        v::send_envelope({"Acme Estudio S.L.", "B12345674"}, system(), message).value();
    EXPECT_EQ(envelope_schema_errors(on_time), "");
    EXPECT_THAT(on_time,
                HasSubstr("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"));
    EXPECT_THAT(on_time, Not(HasSubstr("Incidencia")));
    EXPECT_THAT(on_time, Not(HasSubstr("Subsanacion")));

    for (auto& queued : message) queued.late = true;
    message[1].correction = v::Correction::subsanacion;
    message[2].correction = v::Correction::rechazo_previo;
    const std::string late = v::send_envelope({"Acme Estudio S.L.", "B12345674"}, system(), message).value();
    EXPECT_EQ(envelope_schema_errors(late), "");
    EXPECT_THAT(late,
                HasSubstr("<sf:RemisionVoluntaria><sf:Incidencia>S</sf:Incidencia></sf:RemisionVoluntaria>"));
    EXPECT_EQ(occurrences(late, "<sf:Subsanacion>S</sf:Subsanacion>"), 2u);
    EXPECT_EQ(occurrences(late, "<sf:RechazoPrevio>S</sf:RechazoPrevio>"), 1u);
    EXPECT_LT(late.find("F-3"), late.find("<sf:RechazoPrevio>"));

    // An anulacion sent again after a rejection carries RechazoPrevio alone.
    const std::int64_t document =
        std::stoll(query_text("SELECT document_id FROM invoice_records WHERE number = 'F-1'").value());
    ASSERT_TRUE(v::cancel_invoice(db.get(), document, at(12, 5), tallio::testing::no_certificate()));
    execute("UPDATE send_queue SET state = 'accepted' WHERE record_id <= 3");
    auto cancelled = v::next_message(db.get()).value();
    ASSERT_EQ(cancelled.size(), 1u);
    cancelled[0].correction = v::Correction::rechazo_previo;
    const std::string anulacion =
        v::send_envelope({"Acme Estudio S.L.", "B12345674"}, system(), cancelled).value();
    EXPECT_EQ(envelope_schema_errors(anulacion), "");
    EXPECT_THAT(anulacion, HasSubstr("<sf:RechazoPrevio>S</sf:RechazoPrevio>"));
    EXPECT_THAT(anulacion, Not(HasSubstr("Subsanacion")));
}

TEST(AgencyAnswer, ReadsTheAnswerItsLinesAndFaultsAndRefusesWhatItCannotRead) {
    const auto parsed = v::parse_agency_answer(agency_answer_xml(
        "ParcialmenteCorrecto",
        {{"F-1", "Correcto", 0}, {"F-2", "AceptadoConErrores", 2004}, {"F-3", "Incorrecto", 3000}}, 30));
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_TRUE(parsed->answer);
    EXPECT_EQ(parsed->answer->csv, "A-CSV0001");
    EXPECT_EQ(parsed->answer->status, "ParcialmenteCorrecto");
    EXPECT_EQ(parsed->answer->wait_seconds, 30);
    ASSERT_EQ(parsed->answer->lines.size(), 3u);
    EXPECT_EQ(parsed->answer->lines[1].issuer_tax_id, "B12345674");
    EXPECT_EQ(parsed->answer->lines[1].number, "F-2");
    EXPECT_EQ(parsed->answer->lines[1].issue_date, "10-03-2025");
    EXPECT_EQ(parsed->answer->lines[1].operation, "Alta");
    EXPECT_EQ(parsed->answer->lines[1].state, "AceptadoConErrores");
    EXPECT_EQ(parsed->answer->lines[1].code, 2004);
    EXPECT_EQ(parsed->answer->lines[1].description, "Error 2004 & motivo");
    EXPECT_FALSE(parsed->answer->lines[0].code);

    const auto fault = v::parse_agency_answer(
        "<s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>s:Client</"
        "faultcode>"
        "<faultstring>Codigo[4102].El XML no cumple el "
        "esquema.</faultstring></s:Fault></s:Body></s:Envelope>");
    ASSERT_TRUE(fault && fault->fault);
    EXPECT_EQ(fault->fault->message, "Codigo[4102].El XML no cumple el esquema.");

    struct Case {
        std::string xml;
        std::string says;
    };
    const std::string good = agency_answer_xml("Correcto", {{"F-1", "Correcto", 0}});
    for (const Case& bad : std::vector<Case>{
             {"not xml at all", "not XML"},
             {"<a/>", "not a SOAP envelope"},
             {"<s:Envelope "
              "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><x/></s:Body></s:Envelope>",
              "neither"},
             {std::string(good).replace(good.find("Correcto</tikR:EstadoEnvio>"), 8, "Raro"),
              "unknown EstadoEnvio"},
             {std::string(good).replace(good.find(">60<"), 4, ">x<"), "not a number"},
         }) {
        const auto refused = v::parse_agency_answer(bad.xml);
        ASSERT_FALSE(refused) << bad.xml;
        EXPECT_THAT(refused.error(), HasSubstr(bad.says));
    }
}

TEST_F(SendTest, EachAnswerSettlesItsRecordsIsKeptWholeAndSetsTheWait) {
    issue("F-1");
    issue("F-2");
    issue("F-3");
    ScriptedTransport transport;
    const std::string answer = agency_answer_xml(
        "ParcialmenteCorrecto",
        {{"F-1", "Correcto", 0}, {"F-2", "AceptadoConErrores", 2004}, {"F-3", "Incorrecto", 3000}}, 90);
    transport.then(200, answer);
    auto db = connect();
    std::chrono::seconds wait = v::kFirstWait;
    const auto turn = v::send_turn(db.get(), transport, system(), kNoon, wait).value();
    EXPECT_EQ(turn.kind, v::SendTurn::Kind::sent);
    EXPECT_EQ(turn.records, 3);
    EXPECT_EQ(turn.accepted, 3);
    EXPECT_EQ(turn.next, kNoon + std::chrono::seconds(90));
    EXPECT_EQ(wait, std::chrono::seconds(90));
    EXPECT_EQ(
        query_text(
            "SELECT group_concat(state || ':' || record_state || ':' || ifnull(error_code, '-') || ':' || "
            "attempts, ' ') FROM send_queue ORDER BY record_id"),
        "accepted:Correcto:-:1 accepted_with_errors:AceptadoConErrores:2004:1 "
        "duplicate_accepted:Incorrecto:3000:1");
    EXPECT_EQ(query_text("SELECT csv || '|' || status || '|' || wait_seconds || '|' || (xml = '" + answer +
                         "') FROM send_answers"),
              "A-CSV0001|ParcialmenteCorrecto|90|1");
    EXPECT_EQ(query_text("SELECT first_sent_on FROM record_mode"), "2025-03-10");
    EXPECT_EQ(v::sending_of(db.get(), 2).value().dump(),
              "{\"state\":\"accepted_with_errors\",\"late\":false,\"attempts\":1,\"next_attempt_at\":null,"
              "\"last_error\":null,\"record_state\":\"AceptadoConErrores\",\"error_code\":2004,"
              "\"error_description\":\"Error 2004 & motivo\",\"csv\":\"A-CSV0001\",\"correction\":null}");
    // Nothing left: the next turn is idle and sends nothing.
    EXPECT_EQ(v::send_turn(db.get(), transport, system(), kNoon, wait).value().kind, v::SendTurn::Kind::idle);
    EXPECT_EQ(transport.requests.size(), 1u);
}

TEST_F(SendTest, ARejectedRecordLeavesTheModeUnstartedAndIsSentAgainAsACorrection) {
    issue("F-1");
    issue("F-2");
    ScriptedTransport transport;
    transport.then(
        200,
        agency_answer_xml("Incorrecto", {{"F-1", "Incorrecto", 4109}, {"F-2", "Incorrecto", 4109}}, 60, ""));
    auto db = connect();
    std::chrono::seconds wait = v::kFirstWait;
    EXPECT_EQ(v::send_turn(db.get(), transport, system(), kNoon, wait).value().accepted, 0);
    EXPECT_EQ(query_text("SELECT group_concat(state, ' ') FROM send_queue"), "rejected rejected");
    EXPECT_FALSE(query_text("SELECT first_sent_on FROM record_mode"));

    EXPECT_THAT(v::queue_correction(db.get(), 99).error(), HasSubstr("no hay nada que subsanar"));
    ASSERT_TRUE(v::queue_correction(db.get(), 1));
    EXPECT_THAT(v::queue_correction(db.get(), 1).error(), HasSubstr("Solo se subsana"));
    transport.then(200, agency_answer_xml("Correcto", {{"F-1", "Correcto", 0}}));
    EXPECT_EQ(v::send_turn(db.get(), transport, system(), kNoon + wait, wait).value().accepted, 1);
    ASSERT_EQ(transport.requests.size(), 2u);
    EXPECT_THAT(transport.requests[1],
                HasSubstr("<sf:Subsanacion>S</sf:Subsanacion><sf:RechazoPrevio>S</sf:RechazoPrevio>"));
    EXPECT_THAT(transport.requests[1], Not(HasSubstr("F-2")));
    EXPECT_EQ(
        query_text("SELECT state || ':' || ifnull(correction, '-') FROM send_queue WHERE record_id = 1"),
        "accepted:-");
}

TEST_F(SendTest, AFailedSendKeepsTheOrderMarksEveryWaitingRecordLateAndRetriesWithinTheHour) {
    issue("F-1");
    ScriptedTransport transport;
    transport.then_fail("No se pudo conectar con la Agencia Tributaria: Connection refused");
    transport.then(
        500,
        "<s:Envelope "
        "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>s:Server"
        "</faultcode><faultstring>Codigo[4104].Error</faultstring></s:Fault></s:Body></s:Envelope>");
    transport.then(503, "Service Unavailable");
    auto db = connect();
    std::chrono::seconds wait = v::kFirstWait;
    auto turn = v::send_turn(db.get(), transport, system(), kNoon, wait).value();
    EXPECT_EQ(turn.kind, v::SendTurn::Kind::failed);
    EXPECT_EQ(turn.next, kNoon + std::chrono::hours(1));
    EXPECT_THAT(turn.error, HasSubstr("Connection refused"));

    // Issued while the connection is down: late from the start.
    issue("F-2");
    EXPECT_EQ(
        query_text(
            "SELECT group_concat(late || ':' || attempts || ':' || next_attempt_at, ' ') FROM send_queue"),
        "1:1:2025-03-10T12:00:00Z 1:0:2025-03-10T12:00:00Z");

    turn = v::send_turn(db.get(), transport, system(), kNoon + std::chrono::hours(1), wait).value();
    EXPECT_EQ(turn.kind, v::SendTurn::Kind::failed);
    EXPECT_THAT(turn.error, HasSubstr("Codigo[4104].Error"));
    EXPECT_EQ(query_text("SELECT count(*) FROM send_answers WHERE fault LIKE 's:Server: Codigo[4104]%'"),
              "1");
    turn = v::send_turn(db.get(), transport, system(), kNoon + std::chrono::hours(2), wait).value();
    EXPECT_THAT(turn.error, HasSubstr("HTTP 503"));

    transport.then(200, agency_answer_xml("Correcto", {{"F-1", "Correcto", 0}, {"F-2", "Correcto", 0}}));
    turn = v::send_turn(db.get(), transport, system(), kNoon + std::chrono::hours(3), wait).value();
    EXPECT_EQ(turn.accepted, 2);
    ASSERT_EQ(transport.requests.size(), 4u);
    EXPECT_THAT(transport.requests[0], Not(HasSubstr("Incidencia")));
    for (std::size_t n = 1; n < transport.requests.size(); ++n) {
        EXPECT_LT(transport.requests[n].find("F-1"), transport.requests[n].find("F-2"));
        EXPECT_THAT(transport.requests[n], HasSubstr("<sf:Incidencia>S</sf:Incidencia>"));
    }
    EXPECT_EQ(query_text("SELECT group_concat(state || ':' || attempts || ':' || ifnull(last_error, '-'), ' "
                         "') FROM send_queue"),
              "accepted:4:- accepted:3:-");
}

// A clock that never sleeps: each wait moves it to the deadline, or stops the sender after enough turns.
class SteppingClock final : public v::SendClock {
public:
    explicit SteppingClock(v::SendTime start, int turns) : now_(start), turns_(turns) {}
    v::SendTime now() override { return now_; }
    // After the last turn counted it waits for real, as the sender would, until stopped.
    void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, v::SendTime deadline,
                    const std::function<bool()>& woken) override {
        if (static_cast<int>(waits.size()) >= turns_) {
            signal.wait(lock, woken);
            return;
        }
        waits.push_back(deadline - now_);
        now_ = deadline;
        if (static_cast<int>(waits.size()) >= turns_) done();
    }
    std::function<void()> done;
    std::vector<v::SendTime::duration> waits;

private:
    v::SendTime now_;
    int turns_;
};

TEST_F(SendTest, TheSenderWaitsTheAgencysTimeAfterEachAnswerAndAnHourAfterAFailure) {
    for (int n = 1; n <= 3; ++n) issue("F-" + std::to_string(n));
    // Only F-1 waits at first; F-2 and F-3 join the queue after the first and the third send.
    execute("UPDATE send_queue SET state = 'accepted' WHERE record_id > 1");
    ScriptedTransport transport;
    transport.then(200, agency_answer_xml("Correcto", {{"F-1", "Correcto", 0}}, 60));
    transport.then_fail("refused");
    transport.then(200, agency_answer_xml("Correcto", {{"F-2", "Correcto", 0}}, 120));
    transport.then(200, agency_answer_xml("Correcto", {{"F-3", "Correcto", 0}}, 30));
    transport.after = [&](std::size_t sent) {
        if (sent == 1 || sent == 3)
            execute("UPDATE send_queue SET state = 'pending' WHERE record_id = " +
                    std::to_string(sent == 1 ? 2 : 3));
    };

    SteppingClock clock(kNoon, 5);
    v::RecordSender sender([&]() { return store::open_connection(database_path(), store::kHostLockWait); },
                           [&](sqlite3*) { return std::make_unique<BorrowedTransport>(transport); }, system(),
                           clock);
    std::atomic<bool> finished = false;
    clock.done = [&] { finished = true; };
    sender.start();
    for (int i = 0; i < 1000 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    sender.stop();
    using std::chrono::seconds;
    // Sent (the answer's 60 s), failed (an hour), sent (120 s), sent (30 s), nothing left (an hour's look).
    const std::vector<v::SendTime::duration> expected = {seconds(60), seconds(3600), seconds(120),
                                                         seconds(30), seconds(3600)};
    EXPECT_EQ(clock.waits, expected);
    EXPECT_EQ(query_text("SELECT group_concat(state || ':' || late, ' ') FROM send_queue"),
              "accepted:0 accepted:1 accepted:0");
    EXPECT_EQ(transport.requests.size(), 4u);
}

}  // namespace
}  // namespace tallio::testing
