#pragma once

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/reply.hpp"
#include "base/serial_worker.hpp"
#include "services/dispatcher.hpp"
#include "services/progress.hpp"

namespace tallio::services {

// The worker a host command runs on. The commands of one lane run one after the other, in the order
// they arrived; the lanes run side by side, each with its own dispatcher and so its own connection to
// the database (several connections may read while one writes; SQLite lets one write at a time):
//   quick    reads and small file work that answers at once: it never waits behind a write;
//   write    the commands that write the database, in arrival order (a write waits here, up to the lock
//            wait, for a write group of the page to end);
//   backup   making a backup (seconds: it copies the whole database and its files);
//   records  checking and exporting the invoice records (they read every record);
//   files    writing a file the page made (an exported document), which touches no database;
//   restore  replacing the database. A restore is a barrier across the lanes that touch the database
//            (all but files): the commands that arrived before it run first, those that arrive after it
//            wait for it to end, so that none reads or writes the file as it is replaced and none sent
//            after it sees the old data. Only there may a read wait behind a write (one sent before the
//            restore).
enum class Lane { quick, write, backup, records, files, restore };
inline constexpr std::size_t kLaneCount = 6;

// The lane of a host command; a name no command has is answered on the quick lane ("not found").
Lane lane_of(std::string_view command);

// Runs the host's own commands on their lanes. Every call is answered exactly once, on the lane's
// worker thread; an exception becomes the command's failure ("command failed: …").
class CommandLanes {
public:
    using Start = std::function<Status()>;
    using Done = std::function<void(Reply)>;

    // `start` runs once, before any command; when it fails, every command fails with its message.
    // `progress` hears of long commands (backup, restore, records) as they run.
    // `chosen` is where the host's dialogs record the user's choices, shared by every lane, as is
    // `passwords`, the keeper of the certificate's password.
    CommandLanes(const FolderResolver& folders, backup::ReplaceWhileClosed while_closed, Start start,
                 ProgressSink progress = {},
                 std::shared_ptr<ChosenPaths> chosen = std::make_shared<ChosenPaths>(),
                 std::shared_ptr<certificate::PasswordKeeper> passwords =
                     std::make_shared<certificate::SessionPasswordKeeper>());
    // Runs what every lane has queued, then ends the lanes' threads.
    ~CommandLanes();
    CommandLanes(const CommandLanes&) = delete;
    CommandLanes& operator=(const CommandLanes&) = delete;

    void run(std::string command, nlohmann::json args, Done done);

private:
    struct Worker {
        Worker(const FolderResolver& folders, const backup::ReplaceWhileClosed& while_closed,
               const ProgressSink& progress, const std::shared_ptr<ChosenPaths>& chosen,
               const std::shared_ptr<certificate::PasswordKeeper>& passwords)
            : dispatcher(folders, while_closed, progress, chosen, passwords) {}
        CommandDispatcher dispatcher;
        // Declared last: its thread ends before the dispatcher it uses goes away.
        base::SerialWorker thread;
    };

    Worker& worker(Lane lane) { return *workers_[static_cast<std::size_t>(lane)]; }
    Reply serve(Lane lane, const std::string& command, const nlohmann::json& args);
    void run_restore(std::string command, nlohmann::json args, Done done);

    const ProgressSink progress_;
    std::promise<Status> start_outcome_;
    std::shared_future<Status> started_;
    // Keeps the tasks a restore posts on every lane together, in the order of the calls.
    std::mutex posting_;
    std::array<std::unique_ptr<Worker>, kLaneCount> workers_;
};

}  // namespace tallio::services
