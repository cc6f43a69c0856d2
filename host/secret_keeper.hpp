#pragma once

#include <string>

#include "services/certificate/password_keeper.hpp"

namespace tallio::host {

// The certificate's password in the desktop's keyring (the Secret Service, through libsecret), under
// the certificate's fingerprint and the program's configuration folder. Where there is no Secret
// Service (or it refuses), the password stays in this session's memory alone: it is never written to
// a file. Blocking D-Bus calls: used from the command lanes, never on the main thread.
class SecretKeeper : public services::certificate::PasswordKeeper {
public:
    explicit SecretKeeper(std::string config_folder) : folder_(std::move(config_folder)) {}

    Result<services::certificate::KeptIn> store(std::string_view key, std::string_view password) override;
    Result<std::optional<std::string>> lookup(std::string_view key) override;
    Status forget(std::string_view key) override;

private:
    std::string folder_;
    services::certificate::SessionPasswordKeeper session_;
};

}  // namespace tallio::host
