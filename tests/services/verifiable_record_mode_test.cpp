#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "services/certificate/certificate_store.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/verifiable_commands.hpp"
#include "services/verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using namespace services::verifiable;

// Noon of a day, one hour ahead of UTC.
LocalTime noon_of(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return {sys_days{year{y} / month{m} / d} + hours{11}, minutes{60}};
}

Clock on(int y, unsigned m, unsigned d) {
    return [=] { return noon_of(y, m, d); };
}

class RecordModeTest : public VerifiableTest {
protected:
    Result<nlohmann::json> set_mode(
        const std::string& mode, const std::string& environment,
        const Clock& clock = [] { return at(12, 0); }) {
        const Reply reply =
            set_record_mode_command(database_, {{"mode", mode}, {"environment", environment}}, clock);
        if (!reply) return reply.failure();
        return nlohmann::json::parse(reply.value().text);
    }

    void import_certificate() {
        services::certificate::SessionPasswordKeeper keeper;
        const auto bytes = base::read_whole_file(std::string(TALLIO_TEST_PKI) + "/user.p12");
        ASSERT_TRUE(bytes);
        // The company's tax id is not the certificate's: the user acts as its representative.
        auto imported = services::certificate::import_certificate(folders_, keeper, bytes.value(), "prueba",
                                                                  "B12345674", true);
        ASSERT_TRUE(imported) << imported.error();
    }

    std::string qr_of(std::int64_t document_id) {
        const Reply reply = get_invoice_records_command(database_, {{"documentId", document_id}});
        EXPECT_TRUE(reply) << reply.error();
        return nlohmann::json::parse(reply.value().text)["alta"]["qr_url"].get<std::string>();
    }

    std::string issue(const std::string& number) {
        const std::int64_t id = add_invoice(number);
        const Reply issued = issue_invoice_command(database_, {{"documentId", id}}, [] { return at(12, 0); });
        EXPECT_TRUE(issued) << issued.error();
        return issued ? nlohmann::json::parse(issued.value().text)["qr_url"].get<std::string>()
                      : std::string();
    }
};

TEST_F(RecordModeTest, SendingNeedsACertificateAndTheDefaultKeepsRecordsHere) {
    const Reply initial = get_record_mode_command(database_, nlohmann::json::object());
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial.value().text,
              R"({"mode":"local","environment":"production","first_sent_on":null,"locked_until":null})");

    auto refused = set_mode("send", "production");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(
        refused.error().starts_with("Para enviar los registros a la Agencia Tributaria hace falta un "
                                    "certificado electrónico"))
        << refused.error();
    EXPECT_EQ(query_text("SELECT mode FROM record_mode"), "local");

    import_certificate();
    auto chosen = set_mode("send", "test");
    ASSERT_TRUE(chosen) << chosen.error();
    EXPECT_EQ(chosen.value()["mode"], "send");
    EXPECT_EQ(chosen.value()["environment"], "test");
    EXPECT_TRUE(chosen.value()["locked_until"].is_null());
    // Nothing was sent yet: the way back is open.
    EXPECT_TRUE(set_mode("local", "production"));

    const auto bad = set_mode("verifactu", "production");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("mode"), std::string::npos) << bad.error();
    EXPECT_FALSE(set_mode("send", "staging"));
}

TEST_F(RecordModeTest, TheWayBackIsRefusedUntilTheEndOfTheYearOfTheFirstSending) {
    import_certificate();
    ASSERT_TRUE(set_mode("send", "production"));
    execute("UPDATE record_mode SET first_sent_on = '2025-03-01' WHERE id = 1");
    const struct {
        Clock clock;
        bool allowed;
    } cases[] = {
        {on(2025, 3, 1), false},
        {on(2025, 12, 31), false},
        {on(2026, 1, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(local_day(c.clock()));
        const Reply mode = get_record_mode_command(database_, nlohmann::json::object(), c.clock);
        ASSERT_TRUE(mode);
        EXPECT_EQ(nlohmann::json::parse(mode.value().text)["locked_until"],
                  c.allowed ? nlohmann::json(nullptr) : nlohmann::json("2025-12-31"));
        auto back = set_mode("local", "production", c.clock);
        if (!c.allowed) {
            ASSERT_FALSE(back);
            EXPECT_EQ(
                back.error(),
                "Los registros se envían a la Agencia Tributaria desde el 01-03-2025: el modo VERI*FACTU "
                "se mantiene hasta el 31 de diciembre de 2025 (Orden HAC/1177/2024, art. 17.2). Podrás "
                "volver a conservarlos en este equipo a partir del 1 de enero de 2026.");
            EXPECT_EQ(query_text("SELECT mode FROM record_mode"), "send");
            // The environment alone may change within the year.
            EXPECT_TRUE(set_mode("send", "test", c.clock));
            continue;
        }
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value()["mode"], "local");
        // A later return to sending starts a new year's lock when its first record is sent.
        EXPECT_TRUE(back.value()["first_sent_on"].is_null());
    }
}

TEST_F(RecordModeTest, EachRecordsQrKeepsTheAddressOfTheModeItWasMadeIn) {
    constexpr const char* kProduction = "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/";
    const std::string kept_here = issue("F-1");
    EXPECT_TRUE(
        kept_here.starts_with(std::string(kProduction) + "ValidarQRNoVerifactu?nif=B12345674&numserie=F-1"))
        << kept_here;

    import_certificate();
    ASSERT_TRUE(set_mode("send", "production"));
    const std::string sent = issue("F-2");
    EXPECT_TRUE(sent.starts_with(std::string(kProduction) + "ValidarQR?nif=B12345674&numserie=F-2&")) << sent;

    ASSERT_TRUE(set_mode("send", "test"));
    const std::string tested = issue("F-3");
    EXPECT_TRUE(
        tested.starts_with("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=F-3&"))
        << tested;

    // Today's setting does not rewrite the address of a record made earlier.
    ASSERT_TRUE(set_mode("local", "production"));
    EXPECT_EQ(qr_of(std::stoll(query_text("SELECT id FROM documents WHERE number = 'F-1'").value())),
              kept_here);
    EXPECT_EQ(qr_of(std::stoll(query_text("SELECT id FROM documents WHERE number = 'F-2'").value())), sent);
    EXPECT_EQ(qr_of(std::stoll(query_text("SELECT id FROM documents WHERE number = 'F-3'").value())), tested);
}

}  // namespace
}  // namespace tallio::testing
