#include "host/secret_keeper.hpp"

#include <libsecret/secret.h>

namespace tallio::host {
namespace {

using services::certificate::KeptIn;

const SecretSchema* password_schema() {
    static const SecretSchema schema = {"app.tallio.local.Certificate",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"certificate", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes a GError the call left, if any; true when there was one.
bool failed(GError* error) {
    if (error == nullptr) return false;
    g_error_free(error);
    return true;
}

}  // namespace

Result<KeptIn> SecretKeeper::store(std::string_view key, std::string_view password) {
    const std::string certificate(key);
    const std::string secret(password);
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        password_schema(), SECRET_COLLECTION_DEFAULT, "TALLIO Local: contraseña del certificado electrónico",
        secret.c_str(), nullptr, &error, "certificate", certificate.c_str(), "folder", folder_.c_str(),
        nullptr);
    if (stored && !failed(error)) {
        // Only one place holds it, so a later forget or lookup cannot meet a stale copy.
        (void)session_.forget(key);
        return KeptIn::keyring;
    }
    return session_.store(key, password);
}

Result<std::optional<std::string>> SecretKeeper::lookup(std::string_view key) {
    auto in_session = TRY(session_.lookup(key));
    if (in_session) return in_session;
    const std::string certificate(key);
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(password_schema(), nullptr, &error, "certificate",
                                                certificate.c_str(), "folder", folder_.c_str(), nullptr);
    if (failed(error) || secret == nullptr) return std::optional<std::string>();
    std::optional<std::string> found(secret);
    secret_password_free(secret);
    return found;
}

Status SecretKeeper::forget(std::string_view key) {
    TRY(session_.forget(key));
    const std::string certificate(key);
    GError* error = nullptr;
    secret_password_clear_sync(password_schema(), nullptr, &error, "certificate", certificate.c_str(),
                               "folder", folder_.c_str(), nullptr);
    // Without a keyring there is nothing kept there to forget.
    (void)failed(error);
    return {};
}

}  // namespace tallio::host
