// The host commands of verifiable invoices, called by name through the dispatcher as the page calls
// them, with their replies compared whole.
#include "services/verifiable/verifiable_commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/dispatcher.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

class VerifiableCommands : public VerifiableTest {
protected:
    Result<Json> call(std::string_view command, const nlohmann::json& args = nlohmann::json::object()) {
        auto reply = dispatcher_.dispatch(command, args);
        if (!reply) return reply.failure();
        return Json::parse(reply.value().text);
    }

    services::CommandDispatcher dispatcher_{folders_};
};

TEST_F(VerifiableCommands, TheSwitchReadsAndWritesItsOwnRow) {
    execute("UPDATE verifiable_settings SET enabled = 0");
    EXPECT_EQ(
        call("get_verifiable_settings").value(),
        Json::parse(
            R"({"enabled": false, "changed_at": null, "rectifying_prefix": "R-", "rectifying_next": 1})"));

    const auto fixed = [] { return at(9, 30); };
    auto on = services::verifiable::set_verifiable_settings_command(database_, {{"enabled", true}}, fixed);
    ASSERT_TRUE(on) << on.error();
    EXPECT_EQ(
        Json::parse(on.value().text),
        Json::parse(R"({"enabled": true, "changed_at": "2025-03-10T09:30:00+01:00", "rectifying_prefix": "R-",
                              "rectifying_next": 1})"));
    // Setting what is already set keeps the time of the change.
    auto again = services::verifiable::set_verifiable_settings_command(database_, {{"enabled", true}},
                                                                       [] { return at(10, 0); });
    EXPECT_EQ(Json::parse(again.value().text)["changed_at"], "2025-03-10T09:30:00+01:00");
    EXPECT_EQ(call("set_verifiable_settings", {{"enabled", false}}).value()["enabled"], false);
    EXPECT_EQ(query_text("SELECT count(*) FROM verifiable_settings"), "1");
    EXPECT_EQ(query_text("SELECT company_name FROM company_settings"), "Acme Estudio S.L.");
}

TEST_F(VerifiableCommands, IssueCancelReadVerifyAndExportByName) {
    const auto id = add_invoice("F-1", add_client("Ana", "12345678Z"));
    const nlohmann::json args = {{"documentId", id}};
    EXPECT_EQ(call("get_invoice_records", args).value(), Json::parse(R"({"alta": null, "anulacion": null})"));

    auto issued = call("issue_invoice", args);
    ASSERT_TRUE(issued) << issued.error();
    std::vector<std::string> keys;
    for (const auto& [key, value] : issued->items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "document_id", "kind", "issuer_tax_id", "number", "issue_date",
                                        "invoice_type", "tax_total", "grand_total", "previous_hash", "hash",
                                        "generated_at", "qr_url", "document"}));
    // The document as stored after issuing: a draft became sent.
    EXPECT_EQ(issued.value()["document"]["id"], id);
    EXPECT_EQ(issued.value()["document"]["status"], "sent");
    EXPECT_EQ(issued.value()["document"]["number"], "F-1");
    EXPECT_EQ(issued.value()["kind"], "alta");
    EXPECT_THAT(issued.value()["qr_url"].get<std::string>(),
                HasSubstr("/ValidarQRNoVerifactu?nif=B12345674&numserie=F-1&"));

    auto cancelled = call("cancel_invoice", args);
    ASSERT_TRUE(cancelled) << cancelled.error();
    EXPECT_EQ(cancelled.value()["kind"], "anulacion");
    EXPECT_EQ(cancelled.value()["previous_hash"], issued.value()["hash"]);
    EXPECT_EQ(cancelled.value()["document"]["status"], "cancelled");
    issued->erase("document");
    cancelled->erase("document");
    EXPECT_EQ(call("get_invoice_records", args).value(),
              (Json{{"alta", issued.value()}, {"anulacion", cancelled.value()}}));
    EXPECT_EQ(call("verify_invoice_records").value(),
              Json::parse(R"({"ok": true, "checked": 2, "broken": null})"));

    const std::string path = (temp_.path() / "out" / "registros.xml").string();
    const std::string today = local_day(services::verifiable::local_now());
    const auto refused = call("export_invoice_records", {{"from", today}, {"to", today}, {"path", path}});
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("was not chosen in a save dialog"));
    EXPECT_FALSE(fs::exists(path));
    dispatcher_.chosen_paths().remember_file(path);
    auto exported = call("export_invoice_records", {{"from", today}, {"to", today}, {"path", path}});
    ASSERT_TRUE(exported) << exported.error();
    const std::string chain_end = (temp_.path() / "out" / "registros-cadena.json").string();
    EXPECT_EQ(exported.value(), (Json{{"records", 2}, {"files", {path, chain_end}}}));
    // The export is in the event log; the records were kept unsigned (no certificate yet).
    EXPECT_EQ(query_text("SELECT group_concat(event_type || signed, ' ') FROM record_events"), "080");
    const auto signatures = call("check_record_signatures");
    ASSERT_TRUE(signatures) << signatures.error();
    EXPECT_EQ(signatures.value()["ok"], true);
    EXPECT_EQ(signatures.value()["unsigned"], 2);
    // The records name the installation, whose number the data folder keeps.
    const std::string installation = read_file(data_dir() / "installation-number");
    EXPECT_THAT(read_file(path),
                HasSubstr("<sf:NumeroInstalacion>" + installation.substr(0, installation.size() - 1) +
                          "</sf:NumeroInstalacion>"));

    auto quote = call("issue_invoice", {{"documentId", 999}});
    ASSERT_FALSE(quote);
    EXPECT_THAT(quote.error(), HasSubstr("no existe"));
    auto wrong = call("issue_invoice", {{"documentId", "1"}});
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(),
              "invalid args `documentId` for command `issue_invoice`: invalid type: string, expected "
              "an integer document id");
}

}  // namespace
}  // namespace tallio::testing
