#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "services/certificate/credential.hpp"
#include "services/certificate/password_keeper.hpp"
#include "services/folders.hpp"

// The user's certificate as the program keeps it: the PKCS#12 file in the configuration folder,
// readable by the owner alone, beside a small description file; its password with a PasswordKeeper.
namespace tallio::services::certificate {

// The file names in the configuration folder.
inline constexpr const char* kCertificateFileName = "certificate.p12";
inline constexpr const char* kCertificateNoteName = "certificate.json";

// The largest certificate file taken: real ones are a few kilobytes.
inline constexpr std::size_t kMaxCertificateBytes = 1024 * 1024;

using Now = std::function<std::chrono::system_clock::time_point()>;
inline std::chrono::system_clock::time_point system_now() { return std::chrono::system_clock::now(); }

// What the settings card shows of the kept certificate.
struct StoredCertificate {
    CertificateInfo info;
    // The user confirmed acting as the issuer's representative (the tax ids differ).
    bool representative = false;
    // The SHA-256 of the file's bytes: the password's key with the keeper.
    std::string fingerprint;
};

// A certificate offered for import, read and checked, nothing stored: the file's bytes opened with
// the password, refused when expired or not yet valid. `issuer_tax_id` is the company's tax id; the
// answer says whether the certificate's differs (then the user must confirm acting as representative).
struct OfferedCertificate {
    Credential credential;
    bool needs_representative = false;
};
Result<OfferedCertificate> open_offered(std::string_view bytes, std::string_view password,
                                        std::string_view issuer_tax_id, const Now& now = system_now);

// Reads a file offered for import (at most kMaxCertificateBytes, a regular file).
Result<std::string> read_offered_file(const std::string& path);

// Checks the certificate as open_offered does, then keeps the file (0600, written whole) and its
// description, and its password with `keeper`. A certificate of another holder than the issuer is
// refused unless `representative`. On any failure nothing is kept (the earlier certificate stays).
Result<StoredCertificate> import_certificate(const FolderResolver& folders, PasswordKeeper& keeper,
                                             std::string_view bytes, std::string_view password,
                                             std::string_view issuer_tax_id, bool representative,
                                             const Now& now = system_now);

// The kept certificate's description; nothing when none is kept.
Result<std::optional<StoredCertificate>> stored_certificate(const FolderResolver& folders);

// Whether the kept certificate's password is at hand (kept by `keeper`).
Result<bool> password_available(PasswordKeeper& keeper, const StoredCertificate& stored);

// Takes the kept certificate's password for this session (or the keyring, where there is one) once it
// opens the file: a wrong one is refused and nothing is kept.
Result<StoredCertificate> supply_password(const FolderResolver& folders, PasswordKeeper& keeper,
                                          std::string_view password);

// Removes the kept certificate's files and forgets its password. Removing when none is kept succeeds.
Status remove_certificate(const FolderResolver& folders, PasswordKeeper& keeper);

// The kept certificate with its key, ready to sign or to present to the agency: refused when none is
// kept, its password is not at hand, or it is expired.
Result<Credential> current_credential(const FolderResolver& folders, PasswordKeeper& keeper,
                                      const Now& now = system_now);

}  // namespace tallio::services::certificate
