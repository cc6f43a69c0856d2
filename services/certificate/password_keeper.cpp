#include "services/certificate/password_keeper.hpp"

#include <openssl/crypto.h>

namespace tallio::services::certificate {

Result<KeptIn> SessionPasswordKeeper::store(std::string_view key, std::string_view password) {
    const std::lock_guard lock(mutex_);
    passwords_.insert_or_assign(std::string(key), std::string(password));
    return KeptIn::session;
}

Result<std::optional<std::string>> SessionPasswordKeeper::lookup(std::string_view key) {
    const std::lock_guard lock(mutex_);
    const auto found = passwords_.find(key);
    if (found == passwords_.end()) return std::optional<std::string>();
    return std::optional<std::string>(found->second);
}

Status SessionPasswordKeeper::forget(std::string_view key) {
    const std::lock_guard lock(mutex_);
    const auto found = passwords_.find(key);
    if (found == passwords_.end()) return {};
    // The freed memory does not keep the password.
    OPENSSL_cleanse(found->second.data(), found->second.size());
    passwords_.erase(found);
    return {};
}

}  // namespace tallio::services::certificate
