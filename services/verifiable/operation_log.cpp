#include "services/verifiable/operation_log.hpp"

#include "services/verifiable/anomaly_checks.hpp"
#include "services/verifiable/event_log.hpp"
#include "services/verifiable/host_signing.hpp"

namespace tallio::services::verifiable {
namespace {

Status start_turn(HostDatabase& database, certificate::PasswordKeeper& keeper, const LocalTime& now) {
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    TRY(record_event(db, NewEvent{EventType::operation_started, {}, {}}, signing, now));
    TRY(run_anomaly_checks(db, signing, now));
    return {};
}

Status periodic_turn(HostDatabase& database, certificate::PasswordKeeper& keeper, const LocalTime& now) {
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    if (TRY(summarize_if_due(db, signing, now))) TRY(run_anomaly_checks(db, signing, now));
    return {};
}

Status shutdown_turn(HostDatabase& database, certificate::PasswordKeeper& keeper, const LocalTime& now) {
    const auto signing = TRY(host_record_signing(database, keeper));
    auto db = TRY(database.connection());
    return record_shutdown(db, signing, now);
}

}  // namespace

OperationLog::OperationLog(const FolderResolver& folders, std::shared_ptr<certificate::PasswordKeeper> keeper,
                           Clock clock, std::chrono::milliseconds tick)
    : database_(folders), keeper_(std::move(keeper)), clock_(std::move(clock)), tick_(tick), thread_([this] {
          run();
      }) {}

OperationLog::~OperationLog() { finish(); }

void OperationLog::run() {
    bool started = static_cast<bool>(start_turn(database_, *keeper_, clock_()));
    database_.close();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, tick_, [this] { return stopping_; });
        if (stopping_) break;
        lock.unlock();
        // A start that failed (the database busy, say) is made at a later turn.
        if (!started) {
            started = static_cast<bool>(start_turn(database_, *keeper_, clock_()));
        } else {
            (void)periodic_turn(database_, *keeper_, clock_());
        }
        database_.close();
        lock.lock();
    }
}

void OperationLog::finish() {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        finished_ = true;
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    (void)shutdown_turn(database_, *keeper_, clock_());
    database_.close();
}

}  // namespace tallio::services::verifiable
