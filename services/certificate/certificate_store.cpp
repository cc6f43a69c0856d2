#include "services/certificate/certificate_store.hpp"

#include <fcntl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/file_io.hpp"
#include "base/sha256.hpp"
#include "base/unique_fd.hpp"
#include "services/verifiable/tax_id.hpp"

namespace tallio::services::certificate {
namespace {

namespace fs = std::filesystem;

Result<fs::path> file_in_config(const FolderResolver& folders, const char* name) {
    return TRY(app_config_dir(folders)) / name;
}

std::string day_of(const std::string& iso_time) { return iso_time.substr(0, 10); }

// Refuses a certificate outside its validity at `now`; `advice` follows the reason.
Status check_validity(X509* cert, const CertificateInfo& info, std::chrono::system_clock::time_point now,
                      std::string_view advice) {
    std::time_t moment = std::chrono::system_clock::to_time_t(now);
    if (X509_cmp_time(X509_get0_notAfter(cert), &moment) <= 0) {
        return fail("El certificado caducó el " + day_of(info.not_after) + ": " + std::string(advice));
    }
    if (X509_cmp_time(X509_get0_notBefore(cert), &moment) >= 0) {
        return fail("El certificado no es válido hasta el " + day_of(info.not_before) + ": " +
                    std::string(advice));
    }
    return {};
}

Result<std::string> fingerprint_of(std::string_view bytes) {
    return base::sha256_hex(bytes, base::HexLetters::lower);
}

nlohmann::json note_of(const StoredCertificate& stored) {
    const CertificateInfo& info = stored.info;
    return {{"holder", info.holder},
            {"tax_id", info.tax_id},
            {"issuer", info.issuer},
            {"not_before", info.not_before},
            {"not_after", info.not_after},
            {"representative", stored.representative},
            {"fingerprint", stored.fingerprint}};
}

Result<StoredCertificate> stored_of(const nlohmann::json& note) {
    try {
        return StoredCertificate{.info = {.holder = note.at("holder").get<std::string>(),
                                          .tax_id = note.at("tax_id").get<std::string>(),
                                          .issuer = note.at("issuer").get<std::string>(),
                                          .not_before = note.at("not_before").get<std::string>(),
                                          .not_after = note.at("not_after").get<std::string>()},
                                 .representative = note.at("representative").get<bool>(),
                                 .fingerprint = note.at("fingerprint").get<std::string>()};
    } catch (const nlohmann::json::exception&) {
        return fail("La descripción del certificado guardado está dañada: quítalo e impórtalo de nuevo.");
    }
}

Result<std::string> kept_password(PasswordKeeper& keeper, const StoredCertificate& stored) {
    auto password = TRY(keeper.lookup(stored.fingerprint));
    if (!password) {
        return fail(
            "Falta la contraseña del certificado en esta sesión: introdúcela en Configuración, "
            "«Certificado electrónico».");
    }
    return std::move(*password);
}

Result<std::string> kept_file(const FolderResolver& folders) {
    const fs::path file = TRY(file_in_config(folders, kCertificateFileName));
    auto bytes = base::read_whole_file(file);
    if (!bytes) return fail("No se puede leer el certificado guardado: " + bytes.error());
    return std::move(bytes).value();
}

}  // namespace

Result<OfferedCertificate> open_offered(std::string_view bytes, std::string_view password,
                                        std::string_view issuer_tax_id, const Now& now) {
    auto credential = TRY(load_pkcs12(bytes, password));
    TRY(check_validity(credential.cert.get(), credential.info, now(),
                       "importa uno vigente. No se ha guardado nada."));
    const std::string issuer = verifiable::compact_tax_id(issuer_tax_id);
    const bool differs = !issuer.empty() && verifiable::compact_tax_id(credential.info.tax_id) != issuer;
    return OfferedCertificate{std::move(credential), differs};
}

Result<std::string> read_offered_file(const std::string& path) {
    TRY(base::check_os_path(path));
    // O_NONBLOCK: a FIFO in the file's place must not hold the command.
    const base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        return fail("No se puede abrir el archivo del certificado: " + base::last_os_failure().message);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return fail("El archivo elegido no es un archivo de certificado.");
    }
    if (static_cast<std::size_t>(status.st_size) > kMaxCertificateBytes) {
        return fail("El archivo no es un certificado PKCS#12 (.p12 o .pfx) o está dañado.");
    }
    auto bytes = base::read_whole_file(path);
    if (!bytes) return fail("No se puede leer el archivo del certificado: " + bytes.error());
    return std::move(bytes).value();
}

Result<StoredCertificate> import_certificate(const FolderResolver& folders, PasswordKeeper& keeper,
                                             std::string_view bytes, std::string_view password,
                                             std::string_view issuer_tax_id, bool representative,
                                             const Now& now) {
    const OfferedCertificate offered = TRY(open_offered(bytes, password, issuer_tax_id, now));
    if (offered.needs_representative && !representative) {
        return fail("El NIF del certificado (" + offered.credential.info.tax_id + ") no es el del emisor (" +
                    verifiable::compact_tax_id(issuer_tax_id) +
                    "): confirma que actúas como su representante. No se ha guardado nada.");
    }
    const StoredCertificate stored{.info = offered.credential.info,
                                   .representative = offered.needs_representative,
                                   .fingerprint = TRY(fingerprint_of(bytes))};
    const fs::path config = TRY(app_config_dir(folders));
    std::error_code error;
    fs::create_directories(config, error);
    if (error) return fail("No se puede crear la carpeta de configuración: " + error.message());

    // The password first: a keeper that refuses it leaves the earlier certificate as it was.
    const auto earlier = TRY(stored_certificate(folders));
    TRY(keeper.store(stored.fingerprint, password));
    const auto undo = [&](const Failure& failure) -> Failure {
        if (!earlier || earlier->fingerprint != stored.fingerprint) (void)keeper.forget(stored.fingerprint);
        return failure;
    };
    if (Status written = base::write_private_file(config / kCertificateFileName, bytes); !written) {
        return undo(fail("No se puede guardar el certificado: " + written.error()));
    }
    if (Status written = base::write_private_file(config / kCertificateNoteName, note_of(stored).dump(2));
        !written) {
        return undo(fail("No se puede guardar el certificado: " + written.error()));
    }
    if (earlier && earlier->fingerprint != stored.fingerprint) (void)keeper.forget(earlier->fingerprint);
    return stored;
}

Result<std::optional<StoredCertificate>> stored_certificate(const FolderResolver& folders) {
    const fs::path note_file = TRY(file_in_config(folders, kCertificateNoteName));
    const fs::path file = TRY(file_in_config(folders, kCertificateFileName));
    std::error_code error;
    if (!fs::exists(note_file, error) || !fs::exists(file, error)) return std::optional<StoredCertificate>();
    auto text = base::read_whole_file(note_file);
    if (!text) return fail("No se puede leer el certificado guardado: " + text.error());
    const auto note = nlohmann::json::parse(text.value(), nullptr, false);
    return std::optional<StoredCertificate>(TRY(stored_of(note)));
}

Result<bool> password_available(PasswordKeeper& keeper, const StoredCertificate& stored) {
    return TRY(keeper.lookup(stored.fingerprint)).has_value();
}

Result<StoredCertificate> supply_password(const FolderResolver& folders, PasswordKeeper& keeper,
                                          std::string_view password) {
    const auto stored = TRY(stored_certificate(folders));
    if (!stored) return fail("No hay ningún certificado importado.");
    const std::string bytes = TRY(kept_file(folders));
    TRY(load_pkcs12(bytes, password));
    TRY(keeper.store(stored->fingerprint, password));
    return *stored;
}

Status remove_certificate(const FolderResolver& folders, PasswordKeeper& keeper) {
    const auto stored = stored_certificate(folders);
    if (stored && stored.value()) TRY(keeper.forget(stored.value()->fingerprint));
    for (const char* name : {kCertificateNoteName, kCertificateFileName}) {
        const fs::path file = TRY(file_in_config(folders, name));
        std::error_code error;
        fs::remove(file, error);
        if (error) return fail("No se puede quitar el certificado: " + error.message());
    }
    return {};
}

Result<Credential> current_credential(const FolderResolver& folders, PasswordKeeper& keeper, const Now& now) {
    const auto stored = TRY(stored_certificate(folders));
    if (!stored) {
        return fail(
            "No hay ningún certificado electrónico: impórtalo en Configuración, «Certificado electrónico».");
    }
    const std::string password = TRY(kept_password(keeper, *stored));
    const std::string bytes = TRY(kept_file(folders));
    auto credential = TRY(load_pkcs12(bytes, password));
    TRY(check_validity(credential.cert.get(), credential.info, now(),
                       "importa uno vigente en Configuración, «Certificado electrónico»."));
    return credential;
}

}  // namespace tallio::services::certificate
