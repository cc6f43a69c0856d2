// Every host command and every SQL command, called the way the page's bridge calls them, with
// arguments that are missing, null, of the wrong type, 10 MB long, not UTF-8 or deeply nested:
// each answers (no crash, no hang) with a clear refusal, and nothing on disk changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "host/headless/bridge_call.hpp"
#include "services/app_data.hpp"
#include "services/dispatcher.hpp"
#include "services/fixture.hpp"
#include "store/sql_service.hpp"

namespace tallio::testing {
namespace {

constexpr const char* kPage = "tallio://localhost/index.html";
constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
constexpr int kNestingDepth = 100000;

enum class Kind { text, bytes, object, values, flag, integer, statements };

struct Command {
    const char* name;
    // Each argument with a well-formed value (as JSON text) that writes something when the whole call
    // goes through, so a bad value next to it that is not refused shows up as a change on disk.
    std::vector<std::pair<const char*, std::string>> arguments;
    std::map<std::string, Kind> kinds;
    // Bad calls that may be answered rather than refused, as long as nothing is written: a lookup
    // of a path that cannot exist, the closing of a database that is not open.
    std::vector<std::string> may_answer = {};
};

// One bad call: the envelope text and whether a reply other than a refusal is acceptable (commands
// that read no arguments answer as they would without them).
struct BadCall {
    std::string label;
    std::string envelope;
};

std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// The wrong-typed values for an argument of that kind.
std::vector<std::string> wrong_types(Kind kind) {
    switch (kind) {
        case Kind::text:
            return {"42", "true", "[]", "{}", "[\"a\"]"};
        case Kind::bytes:
            return {"\"AAEC\"", "{}", "[256]", "[-1]", "[1.5]", "[\"1\"]", "[null]", "[[1]]"};
        case Kind::object:
            return {"\"x\"",
                    "42",
                    "[]",
                    "{\"company_name\": 5}",
                    "{\"tax_rate\": \"21\"}",
                    "{\"company_name\": \"A\", \"next_invoice_no\": 1e30}"};
        case Kind::values:
            return {"\"a\"", "42", "{}", "[[1]]", "[{\"a\": 1}]"};
        case Kind::flag:
            return {"\"true\"", "1", "0", "[]", "{}"};
        case Kind::integer:
            return {"\"1\"", "1.5", "1.0", "1e30", "18446744073709551615", "true", "[]", "{}"};
        case Kind::statements:
            return {"\"x\"", "{}", "[1]", "[null]", "[{}]", "[{\"query\": 5}]",
                    "[{\"query\": \"SELECT 1\", \"values\": {}}]",
                    "[{\"query\": \"SELECT 1\", \"select\": \"yes\"}]",
                    "[{\"query\": \"SELECT $1\", \"values\": [[1]]}]",
                    "[{\"query\": \"SELECT $1\", \"values\": [{\"lastInsertIdOf\": 0}]}]",
                    "[{\"query\": \"COMMIT\"}]",
                    // A statement that writes, then a bad one: the write is undone with the batch.
                    "[{\"query\": \"INSERT INTO clients (name) VALUES ('w')\"}, {\"query\": \"COMMIT\"}]",
                    "[{\"query\": \"INSERT INTO clients (name) VALUES ('w')\"}, {\"query\": \"SELECT $1\", "
                    "\"values\": [{\"lastInsertIdOf\": 1}]}]",
                    "[{\"query\": \"INSERT INTO clients (name) VALUES ('w')\"}, 7]"};
    }
    return {};
}

class BadInput : public ServicesTest {
protected:
    void SetUp() override {
        create_database();
        ASSERT_TRUE(services::ensure_app_data(folders_));
        write_file(temp_.path() / "logo.png", "\x89PNG\r\n\x1a\n");
        sql_ = store::SqlService::create([this] { return services::app_config_dir(folders_); },
                                         store::app_migrations());
        ASSERT_TRUE(sql_->preload("sqlite:app_data.db"));
    }
    void TearDown() override {
        if (sql_) sql_->close_all();
    }

    std::vector<Command> commands() const {
        const std::string out = quoted((temp_.path() / "out" / "written.pdf").string());
        const std::string insert = quoted("INSERT INTO clients (name) VALUES ($1)");
        const std::string db = quoted("sqlite:app_data.db");
        return {
            {"ensure_app_data", {}, {}},
            {"get_company_settings", {}, {}},
            {"get_locale_pref", {}, {}},
            {"get_contrast_pref", {}, {}},
            {"save_company_settings",
             {{"settings", R"({"company_name": "Written"})"}},
             {{"settings", Kind::object}}},
            {"copy_logo_to_assets",
             {{"sourcePath", quoted((temp_.path() / "logo.png").string())}},
             {{"sourcePath", Kind::text}}},
            {"resolve_asset_path",
             {{"relative", quoted("assets/user_logo.png")}},
             {{"relative", Kind::text}},
             {"relative 10 MB"}},
            {"write_file_base64",
             {{"path", out}, {"dataBase64", quoted("QUJD")}},
             {{"path", Kind::text}, {"dataBase64", Kind::text}}},
            {"write_file_bytes",
             {{"path", out}, {"contents", "[65, 66]"}},
             {{"path", Kind::text}, {"contents", Kind::bytes}}},
            {"set_locale_pref", {{"locale", quoted("en")}}, {{"locale", Kind::text}}},
            // A path that names no file is refused as no backup: the call itself is sound.
            {"inspect_backup",
             {{"path", quoted((temp_.path() / "none.tallio-backup").string())}},
             {{"path", Kind::text}}},
            {"set_contrast_pref", {{"contrast", quoted("more")}}, {{"contrast", Kind::text}}},
            {"plugin:sql|load", {{"db", db}}, {{"db", Kind::text}}},
            {"plugin:sql|execute",
             {{"db", db}, {"query", insert}, {"values", R"(["written"])"}},
             {{"db", Kind::text}, {"query", Kind::text}, {"values", Kind::values}}},
            {"plugin:sql|select",
             {{"db", db}, {"query", quoted("SELECT $1")}, {"values", "[1]"}},
             {{"db", Kind::text}, {"query", Kind::text}, {"values", Kind::values}}},
            {"plugin:sql|batch",
             {{"db", db}, {"statements", "[{\"query\": " + insert + R"(, "values": ["written"]}])"}},
             {{"db", Kind::text}, {"statements", Kind::statements}}},
            {"plugin:sql|close", {{"db", db}}, {{"db", Kind::text}}, {"db 10 MB"}},
            {"get_verifiable_settings", {}, {}},
            {"set_verifiable_settings", {{"enabled", "true"}}, {{"enabled", Kind::flag}}},
            {"issue_invoice", {{"documentId", "1"}}, {{"documentId", Kind::integer}}},
            {"cancel_invoice", {{"documentId", "1"}}, {{"documentId", Kind::integer}}},
            {"get_invoice_records", {{"documentId", "1"}}, {{"documentId", Kind::integer}}},
            {"verify_invoice_records", {}, {}},
            {"get_sending_status", {}, {}},
            {"get_record_sending", {{"recordId", "1"}}, {{"recordId", Kind::integer}}},
            // Record 1 is not sent: the call is sound, the refusal names why.
            {"correct_record_sending", {{"recordId", "1"}}, {{"recordId", Kind::integer}}},
            {"check_record_signatures", {}, {}},
            {"run_anomaly_checks", {}, {}},
            {"get_about_info", {}, {}},
            {"list_receipts", {{"expenseId", "1"}}, {{"expenseId", Kind::integer}}},
            {"check_receipt",
             {{"sourcePath", quoted((temp_.path() / "logo.png").string())}},
             {{"sourcePath", Kind::text}}},
            // Refused (no such expense) after the arguments were read: the call itself is sound.
            {"attach_receipt",
             {{"expenseId", "1"}, {"sourcePath", quoted((temp_.path() / "logo.png").string())}},
             {{"expenseId", Kind::integer}, {"sourcePath", Kind::text}}},
            {"detach_receipt", {{"receiptId", "1"}}, {{"receiptId", Kind::integer}}},
            {"open_receipt", {{"receiptId", "1"}}, {{"receiptId", Kind::integer}}},
            {"read_einvoice",
             {{"sourcePath", quoted((temp_.path() / "logo.png").string())}},
             {{"sourcePath", Kind::text}}},
            // A path that names no file is refused before anything is read: the call itself is sound.
            {"inspect_certificate",
             {{"path", quoted((temp_.path() / "none.p12").string())}, {"password", quoted("x")}},
             {{"path", Kind::text}, {"password", Kind::text}}},
            {"import_certificate",
             {{"path", quoted((temp_.path() / "none.p12").string())},
              {"password", quoted("x")},
              {"representative", "false"}},
             {{"path", Kind::text}, {"password", Kind::text}, {"representative", Kind::flag}}},
            {"describe_certificate", {}, {}},
            // Without a kept certificate the password is refused as such.
            {"unlock_certificate", {{"password", quoted("x")}}, {{"password", Kind::text}}},
            {"remove_certificate", {}, {}},
            {"get_record_mode", {}, {}},
            // Keeping the records here, as they are: a sound call that writes the mode's row.
            {"set_record_mode",
             {{"mode", quoted("local")}, {"environment", quoted("test")}},
             {{"mode", Kind::text}, {"environment", Kind::text}}},
            // A period without records writes nothing, whatever the path.
            {"export_invoice_records",
             {{"from", quoted("2025-01-01")},
              {"to", quoted("2025-12-31")},
              {"path", quoted((temp_.path() / "out" / "records.xml").string())}},
             {{"from", Kind::text}, {"to", Kind::text}, {"path", Kind::text}},
             {"path 10 MB"}},
            // No document 1: nothing is written, whatever the path.
            {"export_einvoice",
             {{"documentId", "1"},
              {"format", quoted("ubl")},
              {"path", quoted((temp_.path() / "out" / "invoice.xml").string())}},
             {{"documentId", Kind::integer}, {"format", Kind::text}, {"path", Kind::text}},
             {"path 10 MB"}},
        };
    }

    // Every bad variant of one command's arguments.
    static std::vector<BadCall> bad_calls(const Command& command) {
        const std::string head = std::string(R"({"cmd":")") + command.name + R"(")";
        std::vector<BadCall> calls = {
            {"no args", head + "}"},
            {"args null", head + R"(,"args":null})"},
            {"args a list", head + R"(,"args":[1]})"},
            {"args text", head + R"(,"args":"x"})"},
            {"args nested", head + R"(,"args":{"x":)" + nested(kNestingDepth) + "}}"},
            {"args not UTF-8", head + ",\"args\":{\"x\":\"\xff\xfe\"}}"},
        };
        const auto with = [&](const std::string& key, const std::string& value) {
            std::string args;
            for (const auto& [name, good] : command.arguments) {
                if (name == key) continue;
                args += std::string(args.empty() ? "" : ",") + quoted(name) + ":" + good;
            }
            if (!value.empty()) args += std::string(args.empty() ? "" : ",") + quoted(key) + ":" + value;
            return head + ",\"args\":{" + args + "}}";
        };
        for (const auto& [key, good] : command.arguments) {
            const Kind kind = command.kinds.at(key);
            calls.push_back({std::string(key) + " missing", with(key, "")});
            calls.push_back({std::string(key) + " null", with(key, "null")});
            for (const auto& wrong : wrong_types(kind)) {
                calls.push_back({std::string(key) + " = " + wrong.substr(0, 40), with(key, wrong)});
            }
            static const std::string ten_megabytes = quoted(std::string(kTenMegabytes, '!'));
            calls.push_back({std::string(key) + " 10 MB", with(key, ten_megabytes)});
            calls.push_back({std::string(key) + " not UTF-8", with(key, "\"en\xc3\x28\"")});
            calls.push_back({std::string(key) + " lone surrogate", with(key, R"("\ud800")")});
            calls.push_back({std::string(key) + " nested", with(key, nested(kNestingDepth))});
        }
        return calls;
    }

    // What the bridge answers, as the host routes it: the refusal text, or the reply as JSON text.
    Result<std::string> call(const std::string& envelope) {
        auto routed = host::read_bridge_call(envelope, kPage);
        if (!routed) return routed.failure();
        const auto* sql = std::get_if<store::SqlCommand>(&routed->route);
        const Reply reply = sql != nullptr ? store::handle_and_wait(*sql_, *sql, routed->args)
                                           : dispatcher_.dispatch(routed->command, routed->args);
        if (!reply) return reply.failure();
        return reply.value().text;
    }

    // Every file under the test's folders with its bytes.
    std::map<std::string, std::string> disk() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
            if (entry.is_regular_file()) files[entry.path().string()] = read_file(entry.path());
        }
        return files;
    }

    std::unique_ptr<store::SqlService> sql_;
    services::CommandDispatcher dispatcher_{folders_};
};

TEST_F(BadInput, EveryCommandRefusesBadArgumentsClearlyAndWritesNothing) {
    int tried = 0;
    for (const Command& command : commands()) {
        const bool reads_arguments = !command.arguments.empty();
        std::string answer_without_arguments;
        if (!reads_arguments) {
            auto plain = call(std::string(R"({"cmd":")") + command.name + R"(","args":{}})");
            ASSERT_TRUE(plain) << command.name << ": " << plain.error();
            answer_without_arguments = plain.value();
        }
        for (const BadCall& bad : bad_calls(command)) {
            ++tried;
            const auto before = disk();
            auto answered = std::async(std::launch::async, [&] { return call(bad.envelope); });
            ASSERT_EQ(answered.wait_for(std::chrono::seconds(20)), std::future_status::ready)
                << command.name << " hung on " << bad.label;
            const auto reply = answered.get();
            const std::string what = std::string(command.name) + ", " + bad.label;
            const bool may_answer = std::find(command.may_answer.begin(), command.may_answer.end(),
                                              bad.label) != command.may_answer.end();
            if (may_answer && reply) {
                // Answered: checked below for writing nothing.
            } else if (reads_arguments || !reply) {
                // A refusal that says what is wrong: it names the argument, the message or the value.
                ASSERT_FALSE(reply) << what << " was answered " << reply.value().substr(0, 200);
                EXPECT_FALSE(reply.error().empty()) << what;
                EXPECT_EQ(reply.error().find('\0'), std::string::npos) << what;
            } else {
                EXPECT_EQ(reply.value(), answer_without_arguments) << what;
            }
            EXPECT_TRUE(disk() == before) << what << " changed a file";
        }
    }
    std::printf("bad inputs tried: %d\n", tried);
}

}  // namespace
}  // namespace tallio::testing
