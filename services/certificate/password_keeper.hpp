#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

// Where the certificate's password is kept: never in a file of the program, never in a log.
namespace tallio::services::certificate {

// Where a stored password went: the desktop's keyring (it outlives the program) or this session's
// memory (it is asked again at the next start).
enum class KeptIn { keyring, session };

// The keeper of the certificate's password, under a key naming the certificate (its file's
// fingerprint). The host's keeper uses the desktop's Secret Service and falls back to the session's
// memory where there is none. Called from the command lanes: implementations are thread-safe.
class PasswordKeeper {
public:
    virtual ~PasswordKeeper() = default;
    virtual Result<KeptIn> store(std::string_view key, std::string_view password) = 0;
    // The password kept under `key`; nothing when none is kept.
    virtual Result<std::optional<std::string>> lookup(std::string_view key) = 0;
    // Forgets the password under `key`; forgetting one that is not kept succeeds.
    virtual Status forget(std::string_view key) = 0;
};

// The session's memory: the passwords live until the program ends.
class SessionPasswordKeeper : public PasswordKeeper {
public:
    Result<KeptIn> store(std::string_view key, std::string_view password) override;
    Result<std::optional<std::string>> lookup(std::string_view key) override;
    Status forget(std::string_view key) override;

private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> passwords_;
};

}  // namespace tallio::services::certificate
