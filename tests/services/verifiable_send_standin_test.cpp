// Sending records over HTTPS to the tax agency's stand-in (tests/agency_standin/standin.py): the test
// certificate as the TLS client certificate, every request checked against the agency's schemas, the
// answers scripted; a sender killed in the middle of a send.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "agency_standin.hpp"
#include "services/certificate/credential.hpp"
#include "services/verifiable/agency_endpoint.hpp"
#include "services/verifiable/record_sender.hpp"
#include "services/verifiable/send_queue.hpp"
#include "verifiable_send_fixture.hpp"

namespace tallio::testing {
namespace {

namespace v = services::verifiable;
using ::testing::HasSubstr;
using ::testing::Not;

const v::SendTime kStart = std::chrono::sys_days{std::chrono::year{2025} / 3 / 10} + std::chrono::hours{11};

std::string pki_file(const std::string& name) {
    std::ifstream file(std::string(TALLIO_TEST_PKI) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

v::CredentialSource test_credential() {
    return [] { return services::certificate::load_pkcs12(pki_file("user.p12"), "prueba"); };
}

class StandInTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        ASSERT_TRUE(standin_.start());
    }

    v::CurlTransport transport(std::chrono::seconds timeout = std::chrono::seconds(30)) const {
        return v::CurlTransport({standin_.url(), std::string(TALLIO_TEST_PKI) + "/ca.pem"}, test_credential(),
                                timeout);
    }

    v::SendTurn turn(v::AgencyTransport& through, v::SendTime now = kStart) {
        auto db = connect();
        auto done = v::send_turn(db.get(), through, system(), now, wait_);
        EXPECT_TRUE(done) << (done ? "" : done.error());
        return done ? done.value() : v::SendTurn{};
    }

    std::string states() const {
        return query_text(
                   "SELECT group_concat(state || ':' || ifnull(error_code, '-'), ' ') FROM send_queue "
                   "JOIN invoice_records r ON r.id = record_id WHERE answer_id IS (SELECT max(id) FROM "
                   "send_answers)")
            .value_or("");
    }

    AgencyStandIn standin_{temp_.path() / "standin"};
    std::chrono::seconds wait_ = v::kFirstWait;
};

TEST_F(StandInTest, EveryScriptedAnswerSettlesTheRecordsAsTheAgencyMeantIt) {
    struct Case {
        std::string script;
        std::string states;
        std::string status;
    };
    const std::vector<Case> cases = {
        {R"({"mode": "correct"})", "accepted:- accepted:-", "Correcto"},
        {R"({"mode": "errors", "records": [1], "state": "AceptadoConErrores", "code": 2004})",
         "accepted:- accepted_with_errors:2004", "ParcialmenteCorrecto"},
        {R"({"mode": "errors", "records": [0], "state": "Incorrecto", "code": 4109})",
         "rejected:4109 accepted:-", "ParcialmenteCorrecto"},
        {R"({"mode": "errors", "records": [0, 1], "state": "Incorrecto", "code": 4109})",
         "rejected:4109 rejected:4109", "Incorrecto"},
        {R"({"mode": "duplicate"})", "duplicate_accepted:3000 duplicate_accepted:3000", "Incorrecto"},
    };
    auto through = transport();
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].script);
        standin_.script(R"({"answers": [)" + cases[n].script + "]}");
        issue("A-" + std::to_string(n));
        issue("B-" + std::to_string(n));
        const auto done = turn(through);
        EXPECT_EQ(done.kind, v::SendTurn::Kind::sent);
        EXPECT_EQ(done.records, 2);
        EXPECT_EQ(states(), cases[n].states);
        EXPECT_EQ(query_text("SELECT status FROM send_answers ORDER BY id DESC LIMIT 1"), cases[n].status);
    }
    EXPECT_EQ(
        query_text(
            "SELECT count(*) FROM send_answers WHERE csv LIKE 'A-STANDIN%' AND xml LIKE '%RespuestaLinea%'"),
        "3");
    EXPECT_EQ(standin_.invalid(), std::vector<std::string>());
}

TEST_F(StandInTest, TheAgencysWaitIsKeptAndARefusedConnectionIsRetriedAsLateWithIncidencia) {
    auto through = transport();
    standin_.script(R"({"answers": [{"mode": "correct", "wait": 7}]})");
    issue("F-1");
    EXPECT_EQ(turn(through).next, kStart + std::chrono::seconds(7));

    standin_.stop();
    issue("F-2");
    const auto refused = turn(through, kStart + std::chrono::seconds(7));
    EXPECT_EQ(refused.kind, v::SendTurn::Kind::failed);
    EXPECT_THAT(refused.error, HasSubstr("No se pudo conectar con la Agencia Tributaria"));
    issue("F-3");
    auto db = connect();
    EXPECT_EQ(v::pending_count(db.get()).value(), 2);

    ASSERT_TRUE(standin_.start());
    const auto sent = turn(through, refused.next);
    EXPECT_EQ(sent.accepted, 2);
    const auto requests = standin_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0], Not(HasSubstr("Incidencia")));
    EXPECT_THAT(requests[1], HasSubstr("<sf:Incidencia>S</sf:Incidencia>"));
    EXPECT_LT(requests[1].find("F-2"), requests[1].find("F-3"));
    EXPECT_THAT(requests[1], Not(HasSubstr("<sf:NumSerieFactura>F-1</sf:NumSerieFactura></sf:IDFactura>")));
    EXPECT_EQ(standin_.invalid(), std::vector<std::string>());
}

TEST_F(StandInTest, ASlowAnswerTimesOutAndAnUntrustedServerIsRefused) {
    standin_.script(R"({"answers": [{"mode": "correct", "delay": 3}]})");
    issue("F-1");
    auto hasty = transport(std::chrono::seconds(1));
    const auto slow = turn(hasty);
    EXPECT_EQ(slow.kind, v::SendTurn::Kind::failed);
    EXPECT_THAT(slow.error, HasSubstr("No se pudo conectar"));

    // Without the test authority the stand-in's certificate is not trusted: nothing is sent.
    standin_.script(R"({"answers": [{"mode": "correct"}]})");
    v::CurlTransport untrusted({standin_.url(), {}}, test_credential());
    EXPECT_EQ(turn(untrusted).kind, v::SendTurn::Kind::failed);
    EXPECT_EQ(query_text("SELECT state || ':' || late || ':' || attempts FROM send_queue"), "pending:1:2");
}

TEST_F(StandInTest, TheKeyAndThePasswordNeverReachAFile) {
    auto through = transport();
    issue("F-1");
    issue("F-2");
    EXPECT_EQ(turn(through).accepted, 2);
    const std::string key = pki_file("user.key");
    const auto body_start = key.find('\n') + 1;
    const std::string key_line = key.substr(body_start, key.find('\n', body_start) - body_start);
    ASSERT_GT(key_line.size(), 40u);
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
        if (!entry.is_regular_file()) continue;
        const std::string content = read_file(entry.path());
        EXPECT_THAT(content, Not(HasSubstr("PRIVATE KEY"))) << entry.path();
        EXPECT_THAT(content, Not(HasSubstr(key_line))) << entry.path();
        EXPECT_THAT(content, Not(HasSubstr("prueba"))) << entry.path();
    }
}

TEST_F(StandInTest, ASenderKilledAfterTheAgencyAnsweredSendsNothingTwiceButThatMessage) {
    issue("F-1");
    issue("F-2");
    {
        auto through = transport();
        EXPECT_EQ(turn(through).accepted, 2);
    }
    issue("F-3");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The answer arrives; the process dies before it is stored.
        struct DieAfterPost final : v::AgencyTransport {
            v::CurlTransport to;
            explicit DieAfterPost(v::CurlTransport t) : to(std::move(t)) {}
            Result<v::HttpReply> post(std::string_view body) override {
                (void)to.post(body);
                ::kill(::getpid(), SIGKILL);
                return fail("unreachable");
            }
        } dying(transport());
        auto db = store::open_connection(database_path(), store::kHostLockWait);
        std::chrono::seconds wait = v::kFirstWait;
        if (db) (void)v::send_turn(db->get(), dying, system(), kStart, wait);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(query_text("SELECT state FROM send_queue WHERE record_id = 3"), "pending");

    auto through = transport();
    const auto resumed = turn(through, kStart + std::chrono::minutes(1));
    EXPECT_EQ(resumed.records, 1);
    EXPECT_EQ(query_text("SELECT group_concat(state, ' ') FROM send_queue"),
              "accepted accepted duplicate_accepted");
    const auto requests = standin_.requests();
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t n = 1; n < requests.size(); ++n) {
        EXPECT_THAT(requests[n], Not(HasSubstr(">F-1</sf:NumSerieFactura></sf:IDFactura>")));
        EXPECT_THAT(requests[n], Not(HasSubstr(">F-2</sf:NumSerieFactura></sf:IDFactura>")));
    }
}

TEST(AgencyEndpoint, OnlyTheTestBuildLetsTheEnvironmentReplaceTheAddressAndTheAuthority) {
    const v::EnvironmentReader set = [](const char* name) -> std::optional<std::string> {
        return std::string(name) == "TALLIO_AEAT_URL" ? "https://127.0.0.1:9/x" : "/tmp/ca.pem";
    };
    const auto shipped = v::agency_endpoint(v::AgencyEnvironment::production, false, set);
    EXPECT_EQ(shipped.url, v::kProductionAddress);
    EXPECT_EQ(shipped.trusted_authority, "");
    EXPECT_EQ(v::agency_endpoint(v::AgencyEnvironment::test, false, set).url, v::kTestAddress);
    const auto tested = v::agency_endpoint(v::AgencyEnvironment::production, true, set);
    EXPECT_EQ(tested.url, "https://127.0.0.1:9/x");
    EXPECT_EQ(tested.trusted_authority, "/tmp/ca.pem");
    const v::EnvironmentReader unset = [](const char*) -> std::optional<std::string> {
        return std::string();
    };
    EXPECT_EQ(v::agency_endpoint(v::AgencyEnvironment::test, true, unset).url, v::kTestAddress);
    // This build's rule follows its TALLIO_AUTOMATION option.
    EXPECT_EQ(v::agency_overrides_allowed(), TALLIO_TEST_AUTOMATION != 0);
}

}  // namespace
}  // namespace tallio::testing
