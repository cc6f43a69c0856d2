#include "services/command_lanes.hpp"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "fixture.hpp"
#include "store/database_open.hpp"
#include "store/sql_service.hpp"

namespace tallio::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using services::CommandLanes;
using services::Lane;

// Far below the host's lock wait (30 s), which a command held behind a waiting write would take.
constexpr auto kPrompt = 1s;

Status replace_now(const std::function<Status()>& replace) { return replace(); }

class Lanes : public ServicesTest {
protected:
    struct Progress {
        std::string command;
        int done;
        int total;
        bool operator==(const Progress&) const = default;
    };

    void SetUp() override {
        fs::create_directories(data_dir());
        auto opened = store::open_database(database_path(), store::app_migrations().at("sqlite:app_data.db"));
        ASSERT_TRUE(opened) << opened.error();
    }

    void start_lanes(CommandLanes::Start start = [] { return Status(); }) {
        lanes_ = std::make_unique<CommandLanes>(folders_, replace_now, std::move(start),
                                                [this](std::string_view command, int done, int total) {
                                                    const std::lock_guard lock(mutex_);
                                                    progress_.push_back({std::string(command), done, total});
                                                });
    }

    // Sends a command; its answer arrives through the future (a second answer would throw there).
    std::future<Reply> call(const std::string& command, const json& args = json::object()) {
        auto promise = std::make_shared<std::promise<Reply>>();
        auto answer = promise->get_future();
        lanes_->run(command, args, [this, promise, command](Reply reply) {
            {
                const std::lock_guard lock(mutex_);
                answered_.push_back(command);
            }
            promise->set_value(std::move(reply));
        });
        return answer;
    }

    // The reply text of a command that must succeed.
    static std::string text_of(std::future<Reply>&& answer) {
        const Reply reply = answer.get();
        EXPECT_TRUE(reply) << reply.error();
        return reply ? reply.value().text : "";
    }

    static bool waiting(const std::future<Reply>& answer) {
        return answer.wait_for(0s) != std::future_status::ready;
    }

    // A connection of the page's holding the write lock, as a write group of the page does.
    store::Connection hold_write_lock() {
        auto holder = connect();
        EXPECT_EQ(sqlite3_exec(holder.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return holder;
    }

    static void release(store::Connection& holder) {
        EXPECT_EQ(sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        holder.reset();
    }

    std::vector<std::string> answered() {
        const std::lock_guard lock(mutex_);
        return answered_;
    }

    std::vector<Progress> progress() {
        const std::lock_guard lock(mutex_);
        return progress_;
    }

    std::mutex mutex_;
    std::vector<std::string> answered_;
    std::vector<Progress> progress_;
    std::unique_ptr<CommandLanes> lanes_;
};

TEST_F(Lanes, ReadsQuickCommandsAndLongWorkAnswerWhileWritesWaitForTheLockInOrder) {
    start_lanes();
    auto holder = hold_write_lock();
    auto first = call("set_locale_pref", {{"locale", "en"}});
    auto second = call("set_locale_pref", {{"locale", "pt"}});
    auto settings = call("save_company_settings", {{"settings", {{"company_name", "Acme"}}}});
    std::this_thread::sleep_for(100ms);  // the first write is now waiting for the lock

    const struct {
        const char* command;
        json args;
        const char* reply;  // the whole reply, where it is fixed
    } cases[] = {
        {"get_locale_pref", json::object(), "\"es\""},
        {"get_contrast_pref", json::object(), "null"},
        {"set_contrast_pref", {{"contrast", "more"}}, "null"},
        {"list_backups", json::object(), "[]"},
        {"get_company_settings", json::object(), nullptr},
        {"ensure_app_data", json::object(), nullptr},
        {"get_verifiable_settings", json::object(), nullptr},
        {"get_invoice_records", {{"documentId", 1}}, R"({"alta":null,"anulacion":null})"},
        {"verify_invoice_records", json::object(), nullptr},
        {"get_about_info", json::object(), nullptr},
        {"list_receipts", {{"expenseId", 1}}, "[]"},
        {"write_file_bytes", {{"path", (temp_.path() / "out.bin").string()}, {"contents", {1, 2}}}, "null"},
        {"create_backup", json::object(), nullptr},
    };
    for (const auto& each : cases) {
        const auto sent = std::chrono::steady_clock::now();
        auto answer = call(each.command, each.args);
        ASSERT_EQ(answer.wait_for(kPrompt), std::future_status::ready) << each.command;
        EXPECT_LT(std::chrono::steady_clock::now() - sent, kPrompt) << each.command;
        const std::string text = text_of(std::move(answer));
        if (each.reply != nullptr) {
            EXPECT_EQ(text, each.reply) << each.command;
        }
    }
    EXPECT_TRUE(waiting(first));
    EXPECT_TRUE(waiting(settings));
    EXPECT_NE(json::parse(text_of(call("get_company_settings"))).at("company_name"), "Acme");

    release(holder);
    EXPECT_EQ(text_of(std::move(first)), "null");
    EXPECT_EQ(text_of(std::move(second)), "null");
    EXPECT_EQ(text_of(std::move(settings)), "null");
    EXPECT_EQ(text_of(call("get_locale_pref")), "\"pt\"");
    EXPECT_EQ(json::parse(text_of(call("get_company_settings"))).at("company_name"), "Acme");
    const auto order = answered();
    const auto at = [&](const std::string& command) {
        return std::find(order.begin(), order.end(), command);
    };
    EXPECT_EQ(std::count(order.begin(), order.end(), "set_locale_pref"), 2);
    EXPECT_LT(at("set_locale_pref"), at("save_company_settings"));
    EXPECT_EQ(progress(), (std::vector<Progress>{{"verify_invoice_records", 0, 0}, {"create_backup", 0, 0}}));
}

TEST_F(Lanes, ARestoreRunsAfterTheCommandsBeforeItAndBeforeThoseAfterIt) {
    start_lanes();
    ASSERT_EQ(text_of(call("save_company_settings", {{"settings", {{"company_name", "Backed up"}}}})),
              "null");
    const auto backup = json::parse(text_of(call("create_backup")));
    ASSERT_EQ(text_of(call("save_company_settings", {{"settings", {{"company_name", "Today"}}}})), "null");

    auto holder = hold_write_lock();
    auto before = call("save_company_settings", {{"settings", {{"company_name", "Before the restore"}}}});
    auto restore = call("restore_backup", {{"path", backup.at("path").get<std::string>()}});
    auto read_after = call("get_company_settings");
    auto write_after = call("set_locale_pref", {{"locale", "en"}});
    // Writing a file the page made touches no database: it is not held back.
    auto file = call("write_file_bytes", {{"path", (temp_.path() / "out.bin").string()}, {"contents", {7}}});
    ASSERT_EQ(file.wait_for(kPrompt), std::future_status::ready);
    EXPECT_TRUE(file.get());
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(waiting(before));
    EXPECT_TRUE(waiting(restore));
    EXPECT_TRUE(waiting(read_after));

    release(holder);
    EXPECT_EQ(text_of(std::move(before)), "null");
    const auto restored = json::parse(text_of(std::move(restore)));
    EXPECT_EQ(restored.at("restored").at("path"), backup.at("path"));
    EXPECT_EQ(json::parse(text_of(std::move(read_after))).at("company_name"), "Backed up");
    EXPECT_EQ(text_of(std::move(write_after)), "null");
    EXPECT_EQ(text_of(call("get_locale_pref")), "\"en\"");
    // The safety backup holds the data as it was when the restore began: the earlier write included.
    EXPECT_EQ(json::parse(text_of(call("list_backups"))).size(), 2U);

    auto order = answered();
    std::erase_if(order, [](const std::string& command) {
        return command != "save_company_settings" && command != "restore_backup" &&
               command != "get_company_settings";
    });
    EXPECT_EQ(order,
              (std::vector<std::string>{"save_company_settings", "save_company_settings",
                                        "save_company_settings", "restore_backup", "get_company_settings"}));
    std::vector<Progress> restore_steps;
    for (const auto& step : progress()) {
        if (step.command == "restore_backup") restore_steps.push_back(step);
    }
    // Under way, then each of the restore's steps counted.
    constexpr int kSteps = static_cast<int>(services::backup::RestoreStep::finished) + 1;
    std::vector<Progress> expected{{"restore_backup", 0, 0}};
    for (int step = 1; step <= kSteps; ++step) expected.push_back({"restore_backup", step, kSteps});
    EXPECT_EQ(restore_steps, expected);
}

TEST_F(Lanes, EndingWhileCommandsWaitAnswersEachOnce) {
    start_lanes();
    auto holder = hold_write_lock();
    std::vector<std::future<Reply>> answers;
    answers.push_back(call("save_company_settings", {{"settings", {{"company_name", "Acme"}}}}));
    answers.push_back(call("create_backup"));
    answers.push_back(call("get_locale_pref"));
    answers.push_back(call("restore_backup", {{"path", (temp_.path() / "missing.tallio-backup").string()}}));
    answers.push_back(call("get_company_settings"));
    answers.push_back(call("no_such_command"));
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        release(holder);
    });
    lanes_.reset();  // runs what is queued; the waiting write ends once the lock is released
    releaser.join();
    for (auto& answer : answers) ASSERT_EQ(answer.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(answers[0].get());
    EXPECT_FALSE(answers[3].get());
    EXPECT_EQ(answers[5].get().error(), "command no_such_command not found");
    EXPECT_EQ(answered().size(), answers.size());
}

TEST_F(Lanes, CommandsWaitForTheStartAndFailWithItsFailure) {
    std::promise<Status> outcome;
    start_lanes([opened = outcome.get_future().share()] { return opened.get(); });
    std::vector<std::future<Reply>> answers;
    for (const char* command : {"get_locale_pref", "save_company_settings", "create_backup",
                                "verify_invoice_records", "write_file_bytes", "restore_backup"}) {
        answers.push_back(call(command));
    }
    std::this_thread::sleep_for(50ms);
    for (const auto& answer : answers) EXPECT_TRUE(waiting(answer));
    outcome.set_value(fail("the database did not open"));
    for (auto& answer : answers) {
        const Reply reply = answer.get();
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), "the database did not open");
    }
}

TEST(LaneOf, WritesLongWorkAndTheRestoreHaveLanesOfTheirOwn) {
    const std::pair<const char*, Lane> cases[] = {
        {"get_locale_pref", Lane::quick},
        {"get_company_settings", Lane::quick},
        {"set_contrast_pref", Lane::quick},
        {"save_company_settings", Lane::write},
        {"set_locale_pref", Lane::write},
        {"issue_invoice", Lane::write},
        {"create_backup", Lane::backup},
        {"inspect_backup", Lane::backup},
        {"verify_invoice_records", Lane::records},
        {"export_invoice_records", Lane::records},
        {"export_einvoice", Lane::records},
        {"write_file_bytes", Lane::files},
        {"restore_backup", Lane::restore},
        {"check_record_signatures", Lane::records},
        {"run_anomaly_checks", Lane::records},
        {"attach_receipt", Lane::write},
        {"open_receipt", Lane::quick},
        {"no_such_command", Lane::quick},
    };
    for (const auto& [command, lane] : cases) EXPECT_EQ(services::lane_of(command), lane) << command;
}

}  // namespace
}  // namespace tallio::testing
