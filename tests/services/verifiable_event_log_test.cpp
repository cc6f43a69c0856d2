// The event log of records kept on this machine: its own chain, recomputed here independently, each
// event signed (checked by xmlsec1) and valid under the agency's EventosSIF.xsd.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <chrono>
#include <string>

#include "agency_schema.hpp"
#include "services/signing/xades.hpp"
#include "services/verifiable/anomaly_checks.hpp"
#include "services/verifiable/event_log.hpp"
#include "services/verifiable/issuing.hpp"
#include "store/statement.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"
#include "xmlsec1.hpp"

namespace tallio::testing {
namespace {

using services::verifiable::EventType;
using services::verifiable::issue_invoice;
using services::verifiable::LocalTime;
using services::verifiable::NewEvent;
using services::verifiable::RecordSigning;
using ::testing::HasSubstr;

// SHA-256 as 64 upper-case hexadecimal digits, by OpenSSL directly.
std::string sha256_hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0x0f];
    }
    return hex;
}

class EventLog : public VerifiableTest {
protected:
    sqlite3* db() { return database_.connection().value(); }
    Result<std::optional<services::verifiable::StoredEvent>> event(
        const NewEvent& event, const LocalTime& now, const RecordSigning& signing = test_certificate()) {
        return services::verifiable::record_event(db(), event, signing, now);
    }
};

TEST_F(EventLog, EachEventChainsToTheOneBeforeIsSignedAndFollowsTheAgencySchema) {
    const auto signing = test_certificate();
    const auto now = while_certified();
    ASSERT_TRUE(event({EventType::operation_started, {}, {}}, now));
    ASSERT_TRUE(issue_invoice(db(), add_invoice("F-1", 0, 100), now, signing));
    ASSERT_TRUE(issue_invoice(db(), add_invoice("F-2", 0, 50), now, signing));
    ASSERT_TRUE(event({EventType::records_check, services::verifiable::CheckScope{2, 2, 2, 2}, {}}, now));
    ASSERT_TRUE(event({EventType::records_anomaly,
                       services::verifiable::Anomaly{
                           "02", "La firma no es válida",
                           services::verifiable::RecordReference{"B12345674", "F-1", "10-03-2025", ""}},
                       {}},
                      now));
    const auto covered = services::verifiable::records_export_of(db(), services::verifiable::local_day(now),
                                                                 services::verifiable::local_day(now));
    ASSERT_TRUE(covered && covered.value()) << (covered ? "no records" : covered.error());
    EXPECT_EQ(covered.value()->altas, 2u);
    EXPECT_EQ(covered.value()->total_sum, "181.50");
    ASSERT_TRUE(event({EventType::records_exported, *covered.value(), {}}, now));
    ASSERT_TRUE(event({EventType::backup_restored, {}, "Copia tallio-2025-03-10-090000"}, now));
    {
        auto shutdown = services::verifiable::record_shutdown(db(), signing, now);
        ASSERT_TRUE(shutdown) << shutdown.error();
    }

    const auto events = services::verifiable::all_events(db());
    ASSERT_TRUE(events) << events.error();
    std::vector<std::string> types;
    std::string previous;
    const auto system = services::about::system_identity("test-installation");
    for (const auto& stored : events.value()) {
        types.push_back(stored.type);
        // The fields and order of the fingerprint, rebuilt here from the event's own values.
        const std::string expected_input =
            "IDProductor=" + system.producer_tax_id + "&IdSistemaInformatico=" + system.system_id +
            "&Version=" + system.version +
            "&NumeroInstalacion=test-installation&NIF=B12345674&TipoEvento=" + stored.type +
            "&HuellaEvento=" + previous + "&FechaHoraHusoGenEvento=" + stored.generated_at;
        EXPECT_EQ(stored.hash_input, expected_input);
        EXPECT_EQ(stored.hash, sha256_hex(expected_input)) << stored.type;
        EXPECT_EQ(stored.previous_hash, previous);
        EXPECT_THAT(stored.xml,
                    HasSubstr("<sf:HuellaEvento>" + stored.hash + "</sf:HuellaEvento><ds:Signature"));
        previous = stored.hash;

        EXPECT_TRUE(stored.is_signed);
        const auto verdict = xmlsec1_verify(stored.xml);
        EXPECT_EQ(verdict.status, 0) << stored.type << ": " << verdict.output;
        EXPECT_TRUE(services::signing::verify_enveloped(stored.xml)) << stored.type;
        EXPECT_EQ(schema_errors(stored.xml, "EventosSIF.xsd"), "") << stored.type << "\n" << stored.xml;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"01", "03", "04", "08", "07", "10", "02"}));
    EXPECT_THAT(events.value()[0].xml, HasSubstr("<sf:PrimerEvento>S</sf:PrimerEvento>"));
    // The shutdown's summary counts the events since the start and the records made meanwhile.
    const std::string& summary = events.value()[5].xml;
    EXPECT_THAT(summary, HasSubstr("<sf:TipoEvento><sf:TipoEvento>01</sf:TipoEvento><sf:NumeroDeEventos>1<"));
    EXPECT_THAT(summary, HasSubstr("<sf:NumeroDeRegistrosFacturacionAltaGenerados>2<"));
    EXPECT_THAT(summary, HasSubstr("<sf:SumaImporteTotalAlta>181.50<"));
}

TEST_F(EventLog, ASummaryEverySixHoursOfOperationByTheProgramsClock) {
    const auto signing = test_certificate();
    ASSERT_TRUE(event({EventType::operation_started, {}, {}}, at(6, 0)));
    const struct {
        LocalTime now;
        bool summary;
    } ticks[] = {
        {at(11, 59, 59), false}, {at(12, 0), true},  {at(17, 59), false},
        {at(18, 0, 30), true},   {at(18, 1), false},
    };
    for (const auto& tick : ticks) {
        auto made = services::verifiable::summarize_if_due(db(), signing, tick.now);
        ASSERT_TRUE(made) << made.error();
        EXPECT_EQ(made.value().has_value(), tick.summary) << services::verifiable::local_timestamp(tick.now);
    }
    EXPECT_EQ(query_text("SELECT group_concat(event_type || '@' || substr(generated_at, 12, 8), ' ') "
                         "FROM record_events"),
              "01@06:00:00 10@12:00:00 10@18:00:30");
}

TEST_F(EventLog, EventsFollowTheRecordsRuleOnSignaturesAndAreKeptOnlyInThisMode) {
    ASSERT_TRUE(event({EventType::operation_started, {}, {}}, at(9, 0), no_certificate()));
    EXPECT_EQ(query_text("SELECT signed || ifnull(signer, '-') FROM record_events"), "0-");

    using namespace std::chrono;
    const LocalTime compulsory{sys_days{year{2028} / 10 / 6} + hours{10}, minutes{120}};
    auto refused = event({EventType::operation_started, {}, {}}, compulsory, no_certificate());
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("Importa tu certificado en Configuración"));
    EXPECT_EQ(count("record_events"), "1");

    execute("UPDATE record_mode SET mode = 'send'");
    auto sent_mode = event({EventType::operation_started, {}, {}}, at(9, 1));
    ASSERT_TRUE(sent_mode) << sent_mode.error();
    EXPECT_FALSE(sent_mode.value().has_value());
    EXPECT_EQ(count("record_events"), "1");

    auto connection = db();
    for (const char* sql : {"UPDATE record_events SET event_type = '02'", "DELETE FROM record_events"}) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(connection, sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_THAT(std::string(error ? error : ""), HasSubstr("Los registros de evento no se pueden"))
            << sql;
        sqlite3_free(error);
    }
}

TEST_F(EventLog, TheChecksAreEventsAndWhatTheyFindIsToo) {
    const auto signing = test_certificate();
    const auto now = while_certified();
    ASSERT_TRUE(event({EventType::operation_started, {}, {}}, now));
    ASSERT_TRUE(issue_invoice(db(), add_invoice("F-1", 0, 100), now, signing));
    ASSERT_TRUE(issue_invoice(db(), add_invoice("F-2", 0, 50), now, signing));
    auto sound = services::verifiable::run_anomaly_checks(db(), signing, now);
    ASSERT_TRUE(sound) << sound.error();
    EXPECT_EQ(sound.value()["records"]["ok"], true);
    EXPECT_EQ(sound.value()["signatures"]["ok"], true);
    EXPECT_EQ(sound.value()["events"]["ok"], true);
    EXPECT_EQ(query_text("SELECT group_concat(event_type, ' ') FROM record_events"), "01 03 05");

    // One byte of F-2's kept document and of the first event, past the triggers that keep them.
    execute(
        "DROP TRIGGER signed_records_no_update; DROP TRIGGER record_events_no_update;"
        "UPDATE signed_records SET xml = replace(xml, '<sf:ImporteTotal>60.50<', '<sf:ImporteTotal>60.51<') "
        "WHERE record_id = 2;"
        "UPDATE record_events SET hash_input = hash_input || ' ' WHERE id = 1");
    auto broken = services::verifiable::run_anomaly_checks(db(), signing, now);
    ASSERT_TRUE(broken) << broken.error();
    EXPECT_EQ(broken.value()["signatures"]["first_invalid"]["number"], "F-2");
    EXPECT_EQ(broken.value()["events"]["broken"]["id"], 1);
    EXPECT_EQ(query_text("SELECT group_concat(event_type, ' ') FROM record_events"), "01 03 05 03 04 05 06");
    const auto events = services::verifiable::all_events(db()).value();
    EXPECT_THAT(events[4].xml, HasSubstr("<sf:TipoAnomalia>02</sf:TipoAnomalia>"));
    EXPECT_THAT(events[4].xml, HasSubstr("<sf:NumSerieFactura>F-2</sf:NumSerieFactura>"));
    EXPECT_THAT(events[6].xml, HasSubstr("Evento 1: su huella no es la de sus datos"));
    for (const auto& stored : events)
        EXPECT_EQ(schema_errors(stored.xml, "EventosSIF.xsd"), "") << stored.type;
}

}  // namespace
}  // namespace tallio::testing
