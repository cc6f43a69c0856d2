#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The tax agency's stand-in (tests/agency_standin/standin.py) run on a free port for one test: it
// requires the test authority's client certificate, validates every request against the agency's
// schemas and answers from a script the test writes.
namespace tallio::testing {

namespace fs = std::filesystem;

class AgencyStandIn {
public:
    explicit AgencyStandIn(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        script("{\"answers\": [{\"mode\": \"correct\", \"wait\": 60}]}");
    }
    ~AgencyStandIn() { stop(); }
    AgencyStandIn(const AgencyStandIn&) = delete;
    AgencyStandIn& operator=(const AgencyStandIn&) = delete;

    // Starts the server (on the port it had before when restarted); false when it did not come up.
    bool start() {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script_file = (folder_ / "script.json").string();
        const std::string log = log_folder().string();
        const std::string port = std::to_string(port_);
        std::vector<std::string> args = {"/usr/bin/python3",
                                         TALLIO_AGENCY_STANDIN,
                                         "--pki",
                                         TALLIO_TEST_PKI,
                                         "--schemas",
                                         TALLIO_AGENCY_SCHEMAS,
                                         "--script",
                                         script_file,
                                         "--log",
                                         log,
                                         "--port",
                                         port};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            pid_ = -1;
            return false;
        }
        FILE* reader = ::fdopen(out[0], "r");
        char line[64] = {};
        const bool read = reader != nullptr && std::fgets(line, sizeof line, reader) != nullptr;
        if (reader != nullptr) std::fclose(reader);
        return read && std::sscanf(line, "PORT %d", &port_) == 1;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    void script(const std::string& json) const { std::ofstream(folder_ / "script.json") << json; }

    std::string url() const {
        return "https://127.0.0.1:" + std::to_string(port_) +
               "/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";
    }
    int port() const { return port_; }
    fs::path log_folder() const { return folder_ / "log"; }

    // The requests received, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> found;
        for (int n = 1;; ++n) {
            std::ifstream file(log_folder() / ("request-" + std::to_string(n) + ".xml"), std::ios::binary);
            if (!file) return found;
            found.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }

    // The reasons of every request that failed the agency's schemas.
    std::vector<std::string> invalid() const {
        std::vector<std::string> found;
        if (!fs::exists(log_folder())) return found;
        for (const auto& entry : fs::directory_iterator(log_folder())) {
            if (entry.path().filename().string().starts_with("invalid-")) {
                std::ifstream file(entry.path());
                found.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
        }
        return found;
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tallio::testing
