#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "store/sqlite_handle.hpp"

namespace tallio::store {

// One thread owning one connection: tasks run one after the other, in the order they were posted.
// The connection starts empty; a task opens it. It is closed on the worker thread when the worker stops.
class DatabaseWorker {
public:
    using Task = std::function<void(Connection&)>;

    DatabaseWorker();
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    void post(Task task);

    // The thread runs what is queued, closes the connection and ends; posting afterwards is a fault.
    void stop();
    // stop(), then waits for the thread to end.
    void finish();
    bool ended() const { return ended_; }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::atomic<bool> ended_ = false;
    Connection connection_;
    std::thread thread_;
};

}  // namespace tallio::store
