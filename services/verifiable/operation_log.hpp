#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "services/certificate/password_keeper.hpp"
#include "services/folders.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/record_values.hpp"

// The event log's rhythm while the program runs with its records kept on this machine
// (services/verifiable/event_log.hpp): at start the start of operation (01) and the anomaly checks;
// every six hours of operation, by the program's clock, a summary (10) and the checks again; at
// shutdown a summary and the end of operation (02). It works on a thread of its own, never the GTK
// main thread, through a connection of its own that is closed after each turn. The log writes nothing
// while the records are sent or the company has no valid tax id; a turn that fails is tried again at
// the next one (the program keeps no log of its own).
namespace tallio::services::verifiable {

class OperationLog {
public:
    // Starts the thread; `keeper` holds the certificate's password (services/verifiable/host_signing.hpp),
    // `tick` is how often it looks whether a summary is due.
    OperationLog(const FolderResolver& folders, std::shared_ptr<certificate::PasswordKeeper> keeper,
                 Clock clock, std::chrono::milliseconds tick = std::chrono::minutes(1));
    ~OperationLog();
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    // Stops the thread and records the shutdown; does nothing the second time.
    void finish();

private:
    void run();

    HostDatabase database_;
    std::shared_ptr<certificate::PasswordKeeper> keeper_;
    Clock clock_;
    std::chrono::milliseconds tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace tallio::services::verifiable
