#include "store/database_worker.hpp"

#include <cstdlib>
#include <utility>

namespace tallio::store {

DatabaseWorker::DatabaseWorker() : thread_([this] { run(); }) {}

DatabaseWorker::~DatabaseWorker() { finish(); }

void DatabaseWorker::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) std::abort();
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void DatabaseWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
}

void DatabaseWorker::finish() {
    stop();
    if (thread_.joinable()) thread_.join();
}

void DatabaseWorker::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task(connection_);
    }
    connection_.reset();
    ended_ = true;
}

}  // namespace tallio::store
