// Kills a process that saves documents with SIGKILL at random moments, and after every kill checks
// that the database file is whole and consistent. Usage: tallio_crash_test [--kills N] [--seed S]
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "checks.hpp"
#include "progress.hpp"
#include "support/temp_dir.hpp"
#include "writer.hpp"

namespace {

using namespace tallio::crash;

struct Options {
    int kills = 50;
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
};

Options read_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--kills") == 0) {
            options.kills = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            options.seed = std::strtoull(argv[i + 1], nullptr, 10);
        }
    }
    return options;
}

Progress& shared_progress() {
    void* memory =
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    return *new (memory) Progress();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = read_options(argc, argv);
    tallio::testing::TempDir folder;
    const auto file = folder.path() / "app_data.db";
    Progress& progress = shared_progress();
    std::mt19937_64 random(options.seed);
    // Most kills land while the writer writes: after it is ready, at a random moment of a window that
    // spans several write groups. One in ten lands at any moment from its start, opening included.
    std::uniform_int_distribution<int> delay_us(0, 150000);
    std::uniform_int_distribution<int> tenth(0, 9);

    int mid_write = 0;
    int damaged = 0;
    // Every kind of fault, counted from zero so the summary names each one.
    std::map<std::string, int> found = {{"integrity", 0},
                                        {"document without lines", 0},
                                        {"line without document", 0},
                                        {"foreign key", 0},
                                        {"counter behind", 0},
                                        {"committed document lost", 0},
                                        {"occurrence doubled or skipped", 0}};
    for (int kill = 1; kill <= options.kills; ++kill) {
        const pid_t writer = ::fork();
        if (writer < 0) {
            std::perror("fork");
            return 2;
        }
        if (writer == 0)
            write_until_killed(folder.path(), options.seed + static_cast<std::uint64_t>(kill), progress);
        if (tenth(random) != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!progress.ready && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "crash test: the writer ended by itself (status %d)\n", status);
            return 2;
        }
        mid_write += progress.writing.exchange(0);
        progress.ready = 0;
        const auto faults = check_database(file, progress.last_committed_id);
        if (!faults.empty()) {
            ++damaged;
            for (const auto& fault : faults) {
                std::fprintf(stderr, "kill %d: %s\n", kill, fault.c_str());
                ++found[fault.substr(0, fault.find(':'))];
            }
        }
    }
    std::printf("crash test (seed %llu, %s): %d kills, %d of them during a write; %llu writes committed\n",
                static_cast<unsigned long long>(options.seed), describe_durability(folder.path()).c_str(),
                options.kills, mid_write, static_cast<unsigned long long>(progress.groups_committed.load()));
    for (const auto& [fault, count] : found) std::printf("  %s: %d\n", fault.c_str(), count);
    return damaged == 0 ? 0 : 1;
}
