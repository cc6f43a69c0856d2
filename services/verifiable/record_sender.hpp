#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/result.hpp"
#include "services/about/system_identity.hpp"
#include "services/verifiable/agency_client.hpp"
#include "store/sqlite_handle.hpp"

// Sends the queued records to the tax agency, one message at a time, on a thread of its own (never the
// window's thread, never the host commands' worker): after each answer it waits the time the agency asks
// (TiempoEsperaEnvio; 60 s before the first answer), Orden HAC/1177/2024 art. 16.2, unless a whole
// message of 1000 records already waits; after a failed send it tries again within the hour, and at
// every start.
namespace tallio::services::verifiable {

using SendTime = std::chrono::system_clock::time_point;

// The sender's clock: real time in the program, a clock the tests move.
class SendClock {
public:
    virtual ~SendClock() = default;
    virtual SendTime now() = 0;
    // Waits until `deadline` or until `woken` returns true, checked whenever `signal` is notified.
    virtual void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& signal,
                            SendTime deadline, const std::function<bool()>& woken) = 0;
};

class SystemSendClock final : public SendClock {
public:
    SendTime now() override { return std::chrono::system_clock::now(); }
    void wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, SendTime deadline,
                    const std::function<bool()>& woken) override {
        signal.wait_until(lock, deadline, woken);
    }
};

inline constexpr std::chrono::seconds kFirstWait{60};
inline constexpr std::chrono::seconds kRetryWait{3600};

// What one turn of the sender did, and when the next turn may send.
struct SendTurn {
    enum class Kind { idle, sent, failed } kind = Kind::idle;
    std::int64_t records = 0;   // in the message
    std::int64_t accepted = 0;  // of them
    std::string error;          // why a failed send failed
    SendTime next;              // when the next message may go; for idle, now
};

// One turn on `db`: builds the next message from the queue, sends it through `transport`, stores the
// answer or the failure. `last_wait` is the wait the previous answer asked for (60 s before any).
Result<SendTurn> send_turn(sqlite3* db, AgencyTransport& transport, const about::SystemIdentity& system,
                           SendTime now, std::chrono::seconds& last_wait);

// The sender's thread. `open` gives the thread a connection of its own for each turn (none is kept
// between turns, so a restore can replace the file); `transport` gives the transport for the
// environment the records go to.
class RecordSender {
public:
    using OpenDatabase = std::function<Result<store::Connection>()>;
    using MakeTransport = std::function<std::unique_ptr<AgencyTransport>(sqlite3* db)>;

    RecordSender(OpenDatabase open, MakeTransport transport, about::SystemIdentity system, SendClock& clock);
    ~RecordSender();
    RecordSender(const RecordSender&) = delete;
    RecordSender& operator=(const RecordSender&) = delete;

    void start();
    // A record was queued: it goes as soon as the agency's wait allows.
    void wake();
    void stop();

    // The last failure, empty when the last send was answered.
    std::string last_error() const;

private:
    void run();

    OpenDatabase open_;
    MakeTransport make_transport_;
    about::SystemIdentity system_;
    SendClock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable signal_;
    bool stopping_ = false;
    bool woken_ = false;
    std::string last_error_;
    std::thread thread_;
};

}  // namespace tallio::services::verifiable
