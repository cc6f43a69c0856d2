#include "services/dispatcher.hpp"

#include "fixture.hpp"
#include "store/database_open.hpp"
#include "store/sql_service.hpp"

namespace tallio::testing {
namespace {

using nlohmann::json;
using services::CommandDispatcher;

class Dispatcher : public ServicesTest {
protected:
    Reply call(std::string_view command, const json& args = json::object()) {
        return dispatcher_.dispatch(command, args);
    }

    // Runs a command that must succeed and returns its reply text.
    std::string succeed(std::string_view command, const json& args = json::object()) {
        const Reply reply = call(command, args);
        EXPECT_TRUE(reply) << command << ": " << reply.error();
        return reply ? reply.value().text : "";
    }

    // Runs a command that must fail and returns its message.
    std::string refuse(std::string_view command, const json& args = json::object()) {
        const Reply reply = call(command, args);
        EXPECT_FALSE(reply) << command << ": " << reply.value().text;
        return reply ? "" : reply.error();
    }

    CommandDispatcher dispatcher_{folders_};
};

TEST_F(Dispatcher, EnsureAppDataRepliesWithThePathsInRecordOrder) {
    const json paths = json::parse(succeed("ensure_app_data"));
    const std::string expected =
        json{
            {"data_dir", data_dir().string()},
            {"config_dir", config_dir().string()},
            {"config_path", (config_dir() / "config.json").string()},
            {"assets_dir", (data_dir() / "assets").string()},
            {"db_filename", "app_data.db"},
            {"db_hint", database_path().string() + " (via sqlite:app_data.db)"},
        }
            .dump();
    EXPECT_EQ(paths.dump(), expected);
    const std::string reply = succeed("ensure_app_data");
    EXPECT_LT(reply.find("\"data_dir\""), reply.find("\"config_dir\""));
    EXPECT_LT(reply.find("\"config_path\""), reply.find("\"assets_dir\""));
    EXPECT_LT(reply.find("\"db_filename\""), reply.find("\"db_hint\""));
}

TEST_F(Dispatcher, NamesAreMatchedExactly) {
    for (const char* name : {"copy_logo", "Ensure_app_data", "ensure_app_data ", ""}) {
        EXPECT_EQ(refuse(name), "command " + std::string(name) + " not found");
    }
    EXPECT_FALSE(fs::exists(data_dir()));
}

TEST_F(Dispatcher, SettingsRoundTripWithRealsWrittenWithAFraction) {
    create_database();
    EXPECT_EQ(succeed("get_company_settings"),
              R"({"company_name":"","logo_path":null,"tax_name":"IVA","tax_rate":21.0,"currency_code":"EUR",)"
              R"("currency_symbol":"€","tax_id_label":"NIF","tax_id_value":"","address":null,"email":null,)"
              R"("phone":null,"default_irpf":0.0,"invoice_prefix":"F-","quote_prefix":"P-",)"
              R"("next_invoice_no":1,"next_quote_no":1})");

    EXPECT_EQ(succeed("save_company_settings", {{"settings",
                                                 {{"company_name", "  Acme  "},
                                                  {"tax_rate", 10},
                                                  {"default_irpf", 15.5},
                                                  {"address", "   "},
                                                  {"next_quote_no", 7},
                                                  {"extra", "ignored"}}},
                                                {"other", 1}}),
              "null");
    EXPECT_EQ(
        succeed("get_company_settings"),
        R"({"company_name":"Acme","logo_path":null,"tax_name":"IVA","tax_rate":10.0,"currency_code":"EUR",)"
        R"("currency_symbol":"€","tax_id_label":"NIF","tax_id_value":"","address":"","email":null,)"
        R"("phone":null,"default_irpf":15.5,"invoice_prefix":"F-","quote_prefix":"P-",)"
        R"("next_invoice_no":1,"next_quote_no":7})");

    execute("DELETE FROM company_settings");
    EXPECT_EQ(succeed("get_company_settings"), "null");
}

TEST_F(Dispatcher, ArgumentsAreReadByExactKeyAndTypeBeforeAnythingRuns) {
    create_database();
    const fs::path target = temp_.path() / "out.bin";
    const fs::path logo = temp_.path() / "logo.png";
    write_file(logo, "png bytes");
    struct Case {
        const char* command;
        json args;
        const char* message;
    };
    const Case cases[] = {
        {"copy_logo_to_assets",
         {{"source_path", logo.string()}},
         "invalid args `sourcePath` for command `copy_logo_to_assets`: missing key"},
        {"copy_logo_to_assets",
         {{"sourcepath", logo.string()}},
         "invalid args `sourcePath` for command `copy_logo_to_assets`: missing key"},
        {"copy_logo_to_assets",
         {{"sourcePath", nullptr}},
         "invalid args `sourcePath` for command `copy_logo_to_assets`: invalid type: null, expected a "
         "string"},
        {"copy_logo_to_assets", json::array(),
         "invalid args `sourcePath` for command `copy_logo_to_assets`: missing key"},
        {"resolve_asset_path",
         {{"relative", 3}},
         "invalid args `relative` for command `resolve_asset_path`: invalid type: number, expected a string"},
        {"set_locale_pref",
         {{"locale", true}},
         "invalid args `locale` for command `set_locale_pref`: invalid type: boolean, expected a string"},
        // The path is read first; a bad path stops before the data is looked at.
        {"write_file_base64",
         {{"path", 1}, {"dataBase64", 2}},
         "invalid args `path` for command `write_file_base64`: invalid type: number, expected a string"},
        {"write_file_base64",
         {{"path", target.string()}, {"data_base64", "AAAA"}},
         "invalid args `dataBase64` for command `write_file_base64`: missing key"},
        {"write_file_bytes",
         {{"path", target.string()}, {"contents", {1, 256}}},
         "invalid args `contents` for command `write_file_bytes`: element 1: invalid value: 256, expected an "
         "integer from 0 to 255"},
        {"write_file_bytes",
         {{"path", target.string()}, {"contents", {-1}}},
         "invalid args `contents` for command `write_file_bytes`: element 0: invalid value: -1, expected an "
         "integer from 0 to 255"},
        {"write_file_bytes",
         {{"path", target.string()}, {"contents", {1.0}}},
         "invalid args `contents` for command `write_file_bytes`: element 0: invalid value: 1.0, expected an "
         "integer from 0 to 255"},
        {"write_file_bytes",
         {{"path", target.string()}, {"contents", {"1"}}},
         "invalid args `contents` for command `write_file_bytes`: element 0: invalid type: string, expected "
         "an "
         "integer from 0 to 255"},
        {"write_file_bytes",
         {{"path", target.string()}, {"contents", "%PDF"}},
         "invalid args `contents` for command `write_file_bytes`: invalid type: string, expected an array of "
         "integers from 0 to 255"},
        {"save_company_settings",
         {{"settings", nullptr}},
         "invalid args `settings` for command `save_company_settings`: invalid type: null, expected an "
         "object"},
        {"save_company_settings",
         {{"settings", {{"tax_name", "VAT"}}}},
         "invalid args `settings` for command `save_company_settings`: missing field `company_name`"},
        {"save_company_settings",
         {{"settings", {{"company_name", "Acme"}, {"next_invoice_no", 1.5}}}},
         "invalid args `settings` for command `save_company_settings`: field `next_invoice_no`: invalid "
         "value: "
         "1.5, expected an integer from -9223372036854775808 to 9223372036854775807"},
    };
    const auto settings_before = query_text("SELECT company_name || updated_at FROM company_settings");
    for (const Case& c : cases) {
        EXPECT_EQ(refuse(c.command, c.args), c.message) << c.args.dump();
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(data_dir() / "assets"));
    EXPECT_EQ(query_text("SELECT company_name || updated_at FROM company_settings"), settings_before);
    EXPECT_EQ(query_text("SELECT value FROM app_prefs WHERE key = 'locale'"), "es");
}

TEST_F(Dispatcher, FileCommandsWriteTheirBytes) {
    const fs::path pdf = temp_.path() / "exports" / "2025" / "doc.pdf";
    EXPECT_EQ(succeed("write_file_bytes", {{"path", pdf.string()}, {"contents", {37, 80, 68, 70}}}), "null");
    EXPECT_EQ(read_file(pdf), "%PDF");
    EXPECT_EQ(succeed("write_file_base64", {{"path", pdf.string()}, {"dataBase64", "JVBERi0xLjQ=\n"}}),
              "null");
    EXPECT_EQ(read_file(pdf), "%PDF-1.4");
    EXPECT_EQ(refuse("write_file_base64", {{"path", pdf.string()}, {"dataBase64", "JVBERi0xLjQ"}}),
              "base64 decode: Invalid padding");
    EXPECT_EQ(read_file(pdf), "%PDF-1.4");
}

TEST_F(Dispatcher, LogoAndAssetCommandsReplyWithText) {
    create_database();
    const fs::path logo = temp_.path() / "Logo.PNG";
    write_file(logo, "image");
    EXPECT_EQ(succeed("copy_logo_to_assets", {{"sourcePath", " " + logo.string() + " "}}),
              "\"assets/user_logo.png\"");
    EXPECT_EQ(succeed("resolve_asset_path", {{"relative", "/assets/user_logo.png"}}),
              json((data_dir() / "assets" / "user_logo.png").string()).dump());
    EXPECT_EQ(refuse("resolve_asset_path", {{"relative", "../x"}}), "path traversal denied");
}

TEST_F(Dispatcher, LocaleCommands) {
    create_database();
    EXPECT_EQ(succeed("get_locale_pref"), "\"es\"");
    EXPECT_EQ(succeed("set_locale_pref", {{"locale", " PT "}}), "null");
    EXPECT_EQ(succeed("get_locale_pref"), "\"pt\"");
    EXPECT_EQ(refuse("set_locale_pref", {{"locale", "fr"}}), "unsupported locale: fr");
}

TEST_F(Dispatcher, ContrastCommands) {
    EXPECT_EQ(succeed("get_contrast_pref"), "null");
    EXPECT_EQ(succeed("set_contrast_pref", {{"contrast", "more"}}), "null");
    EXPECT_EQ(succeed("get_contrast_pref"), "\"more\"");
    EXPECT_EQ(succeed("set_contrast_pref", {{"contrast", "system"}}), "null");
    EXPECT_EQ(succeed("get_contrast_pref"), "null");
    EXPECT_EQ(refuse("set_contrast_pref", {{"contrast", "high"}}), "unsupported contrast: high");
    EXPECT_EQ(
        refuse("set_contrast_pref", {{"contrast", true}}),
        "invalid args `contrast` for command `set_contrast_pref`: invalid type: boolean, expected a string");
    EXPECT_EQ(
        refuse("set_contrast_pref", {{"contrast", nullptr}}),
        "invalid args `contrast` for command `set_contrast_pref`: invalid type: null, expected a string");
}

TEST_F(Dispatcher, PathsThatAreNotUtf8AreRepliedWithReplacementCharacters) {
    const fs::path home = temp_.path() / "caf\xE9";  // a Latin-1 folder name
    FakeFolders folders(home);
    CommandDispatcher dispatcher(folders);
    const Reply reply = dispatcher.dispatch("ensure_app_data", json::object());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(fs::is_directory(home / "share" / "app.tallio.local" / "assets"));
    EXPECT_EQ(json::parse(reply.value().text)["data_dir"],
              temp_.path().string() + "/caf\uFFFD/share/app.tallio.local");

    const Reply resolved = dispatcher.dispatch("resolve_asset_path", {{"relative", "assets/user_logo.png"}});
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(json::parse(resolved.value().text),
              temp_.path().string() + "/caf\uFFFD/share/app.tallio.local/assets/user_logo.png");
}

TEST_F(Dispatcher, FailuresAreTheMessageText) {
    FakeFolders lost(temp_.path());
    lost.lose_config_base();
    const Reply reply = CommandDispatcher(lost).dispatch("get_company_settings", json::object());
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "app_config_dir: unknown path");
}

// The commands added after the first version write only where the user chose in a dialog or into the
// data folder; the first version's file commands act where the page says.
TEST_F(Dispatcher, NewerFileCommandsWriteOnlyWhereADialogChoseOrIntoTheDataFolder) {
    fs::create_directories(config_dir());
    ASSERT_TRUE(store::open_database(database_path(), store::app_migrations().at("sqlite:app_data.db")));
    const fs::path chosen_folder = temp_.path() / "chosen";
    const fs::path chosen_file = temp_.path() / "elsewhere" / "copia.tallio-backup";
    dispatcher_.chosen_paths().remember_folder(chosen_folder);
    dispatcher_.chosen_paths().remember_file(chosen_file);
    const std::string refusal_end =
        ": the path was not chosen in a save dialog and is not in the program's "
        "folders; choose the place again";
    const struct {
        const char* command;
        json args;
    } outside[] = {
        {"create_backup", {{"path", (temp_.path() / "elsewhere" / "other.tallio-backup").string()}}},
        {"create_backup", {{"path", (chosen_folder / ".." / "escaped.tallio-backup").string()}}},
        {"create_backup", {{"path", "relative.tallio-backup"}}},
        {"create_backup", {{"path", (temp_.path() / "chosenx" / "b.tallio-backup").string()}}},
        {"export_invoice_records",
         {{"from", "2025-01-01"}, {"to", "2025-12-31"}, {"path", (temp_.path() / "records.xml").string()}}},
        {"export_einvoice",
         {{"documentId", 1}, {"format", "ubl"}, {"path", (temp_.path() / "f.xml").string()}}},
    };
    for (const auto& call : outside) {
        SCOPED_TRACE(call.args.dump());
        EXPECT_EQ(refuse(call.command, call.args), call.command + refusal_end);
    }
    EXPECT_FALSE(fs::exists(temp_.path() / "elsewhere" / "other.tallio-backup"));
    EXPECT_FALSE(fs::exists(temp_.path() / "escaped.tallio-backup"));

    for (const fs::path& allowed : {chosen_file, chosen_folder / "inside.tallio-backup",
                                    data_dir() / "backups" / "mine.tallio-backup"}) {
        fs::create_directories(allowed.parent_path());
        succeed("create_backup", {{"path", allowed.string()}});
        EXPECT_TRUE(fs::exists(allowed)) << allowed;
    }
}

}  // namespace
}  // namespace tallio::testing
