#include "host/core/bridge_call.hpp"

#include <gtest/gtest.h>

using tallio::host::Handler;
using tallio::host::read_bridge_call;

namespace {

constexpr const char* kPage = "tallio://localhost/index.html";

}  // namespace

TEST(BridgeCall, RoutesHostAndGrantedServiceCommands) {
    struct Case {
        const char* command;
        Handler handler;
        const char* operation;
    };
    const std::vector<Case> cases = {
        {"ensure_app_data", Handler::host, "ensure_app_data"},
        {"no_such_command", Handler::host, "no_such_command"},  // the dispatcher answers "not found"
        {"plugin:sql|load", Handler::sql, "load"},
        {"plugin:sql|execute", Handler::sql, "execute"},
        {"plugin:sql|select", Handler::sql, "select"},
        {"plugin:sql|close", Handler::sql, "close"},
        {"plugin:dialog|open", Handler::dialog, "open"},
        {"plugin:dialog|save", Handler::dialog, "save"},
        {"plugin:dialog|message", Handler::dialog, "message"},
    };
    for (const auto& [command, handler, operation] : cases) {
        const std::string envelope = std::string(R"({"cmd":")") + command + R"(","args":{"db":"x"}})";
        const auto call = read_bridge_call(envelope, kPage);
        ASSERT_TRUE(call.ok()) << command << ": " << call.error();
        EXPECT_EQ(call->handler, handler) << command;
        EXPECT_EQ(call->command, command);
        EXPECT_EQ(call->operation, operation);
        EXPECT_EQ(call->args, nlohmann::json({{"db", "x"}}));
    }
}

TEST(BridgeCall, RefusesServiceCommandsOutsideThePermissionSet) {
    for (const char* command : {"plugin:fs|read", "plugin:sql|drop", "plugin:sql|Select", "plugin:dialog|ask",
                                "plugin:shell|open", "plugin:", "plugin:sql"}) {
        const auto call = read_bridge_call(std::string(R"({"cmd":")") + command + R"("})", kPage);
        ASSERT_FALSE(call.ok()) << command;
        EXPECT_EQ(call.error(), std::string("command ") + command + " not allowed");
    }
}

TEST(BridgeCall, GrantsNothingToPagesOfAnotherOrigin) {
    for (const char* page :
         {"https://example.com/", "http://localhost/index.html", "tallio://localhost.evil/",
          "tallio://localhost:8080/", "file:///tmp/index.html", "about:blank", ""}) {
        for (const char* command : {"ensure_app_data", "plugin:sql|select"}) {
            const auto call = read_bridge_call(std::string(R"({"cmd":")") + command + R"("})", page);
            ASSERT_FALSE(call.ok()) << page << " " << command;
            EXPECT_EQ(call.error(), std::string("command ") + command + " not allowed");
        }
    }
    EXPECT_TRUE(read_bridge_call(R"({"cmd":"ensure_app_data"})", "tallio://localhost/settings").ok());
    EXPECT_TRUE(read_bridge_call(R"({"cmd":"ensure_app_data"})", "tallio://localhost").ok());
}

TEST(BridgeCall, ReadsArgumentsAsAnObjectAndRejectsMalformedEnvelopes) {
    for (const char* envelope : {R"({"cmd":"get_locale_pref"})", R"({"cmd":"get_locale_pref","args":null})",
                                 R"({"cmd":"get_locale_pref","args":{}})"}) {
        const auto call = read_bridge_call(envelope, kPage);
        ASSERT_TRUE(call.ok()) << envelope;
        EXPECT_EQ(call->args, nlohmann::json::object());
    }
    const auto array_args = read_bridge_call(R"({"cmd":"set_locale_pref","args":["es"]})", kPage);
    ASSERT_FALSE(array_args.ok());
    EXPECT_EQ(array_args.error(), "invalid args for command set_locale_pref: expected an object");

    for (const char* envelope :
         {"", "not json", "[]", R"({"args":{}})", R"({"cmd":42})", R"("ensure_app_data")"}) {
        const auto call = read_bridge_call(envelope, kPage);
        ASSERT_FALSE(call.ok()) << envelope;
        EXPECT_TRUE(call.error().starts_with("invalid command message")) << call.error();
    }
}
