// The issuing cases that the page's stand-ins for the host's commands are checked against too
// (tests/fixtures/shared/issuing_cases.json, run by ui/src/testing/verifiableHost.test.ts): here they
// run through the real commands over a real database file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "services/verifiable/verifiable_commands.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using Json = nlohmann::ordered_json;

Json shared_cases() {
    std::ifstream file(std::string(TALLIO_SHARED_CASES) + "/issuing_cases.json");
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str())["cases"];
}

class SharedIssuingCases : public VerifiableTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    Reply send(const std::string& command, std::int64_t document_id) {
        const nlohmann::json args = {{"documentId", document_id}};
        const auto clock = [] { return at(12, 0); };
        if (command == "issue_invoice")
            return services::verifiable::issue_invoice_command(database_, keeper_, args, clock);
        return services::verifiable::cancel_invoice_command(database_, keeper_, args, clock);
    }

    services::certificate::SessionPasswordKeeper keeper_;
};

TEST_P(SharedIssuingCases, TheRealCommandsDoWhatTheCaseSays) {
    const Json one = shared_cases().at(GetParam());
    SCOPED_TRACE(one["name"].get<std::string>());
    for (const Json& statement : one["setup"]) execute(statement.get<std::string>());
    for (const Json& step : one["steps"]) {
        const std::int64_t id = step["documentId"];
        const auto reply = send(step["command"], id);
        if (step.contains("refused")) {
            ASSERT_FALSE(reply) << step["command"];
            EXPECT_EQ(reply.error(), step["refused"].get<std::string>());
        } else {
            ASSERT_TRUE(reply) << reply.error();
            const Json answer = Json::parse(reply.value().text);
            for (const auto& [key, value] : step["reply"].items()) EXPECT_EQ(answer[key], value) << key;
            EXPECT_EQ(answer["document"]["id"], id);
            EXPECT_EQ(answer["document"]["status"], step["status"]);
        }
        EXPECT_EQ(query_text("SELECT status FROM documents WHERE id = " + std::to_string(id)),
                  step["status"].get<std::string>());
    }
    EXPECT_EQ(count("invoice_records"), std::to_string(one["records"].get<int>()));
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedIssuingCases, ::testing::Range<std::size_t>(0, shared_cases().size()));

}  // namespace
}  // namespace tallio::testing
