#include "services/certificate/certificate_store.hpp"

#include <gtest/gtest.h>
#include <openssl/pkcs12.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "services/dispatcher.hpp"
#include "services/fixture.hpp"
#include "services/verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using namespace services::certificate;

std::string pki_path(const std::string& name) { return std::string(TALLIO_TEST_PKI) + "/" + name; }

std::string pki_bytes(const std::string& name) {
    auto bytes = base::read_whole_file(pki_path(name));
    EXPECT_TRUE(bytes) << name;
    return bytes ? bytes.value() : std::string();
}

std::chrono::system_clock::time_point day(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / d};
}

// The test user's certificate and key in a new PKCS#12 file under `password`: a text that appears in
// no other file, so a search for it finds only copies of the password.
std::string repacked_user(const std::string& password) {
    auto credential = load_pkcs12(pki_bytes("user.p12"), "prueba");
    EXPECT_TRUE(credential);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> file(
        PKCS12_create(password.c_str(), "user", credential->key.get(), credential->cert.get(), nullptr, 0, 0,
                      0, 0, 0),
        PKCS12_free);
    EXPECT_TRUE(file);
    unsigned char* der = nullptr;
    const int length = i2d_PKCS12(file.get(), &der);
    EXPECT_GT(length, 0);
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return bytes;
}

// The issuer of the test certificates' user (holder "PRUEBA USUARIO - 99999910G").
constexpr const char* kUserTaxId = "99999910G";

class CertificateStore : public ServicesTest {
protected:
    Now at(std::chrono::system_clock::time_point moment) {
        return [moment] { return moment; };
    }

    bool nothing_kept() {
        return !fs::exists(config_dir() / kCertificateFileName) &&
               !fs::exists(config_dir() / kCertificateNoteName);
    }

    // Every file under the test's folders, its bytes as text.
    std::string every_file() const {
        std::string all;
        if (!fs::exists(temp_.path())) return all;
        for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
            if (entry.is_regular_file()) all += read_file(entry.path());
        }
        return all;
    }

    SessionPasswordKeeper keeper_;
};

TEST_F(CertificateStore, ImportsOnlyAValidCertificateWithItsPasswordAndTheIssuersTaxId) {
    // The test PKI is made with the build: its certificates are valid from the day it was made.
    const auto now = std::chrono::system_clock::now();
    const struct {
        const char* file;
        const char* password;
        const char* issuer_tax_id;
        bool representative;
        std::chrono::system_clock::time_point at;
        std::string refusal;  // empty: imported
    } cases[] = {
        {"user.p12", "prueba", kUserTaxId, false, now, ""},
        // The company's tax id as the user typed it still names the holder.
        {"user.p12", "prueba", " es-99999910g ", false, now, ""},
        // Before the company's tax id is entered there is nothing to compare with.
        {"user.p12", "prueba", "", false, now, ""},
        {"user.p12", "otra", kUserTaxId, false, now, "La contraseña del certificado no es correcta."},
        {"user.pem", "prueba", kUserTaxId, false, now,
         "El archivo no es un certificado PKCS#12 (.p12 o .pfx) o está dañado."},
        {"keyless.p12", "prueba", kUserTaxId, false, now,
         "El archivo no contiene a la vez un certificado y su clave privada."},
        {"expired.p12", "prueba", kUserTaxId, false, now,
         "El certificado caducó el 2021-01-01: importa uno vigente. No se ha guardado nada."},
        {"user.p12", "prueba", kUserTaxId, false, day(2000, 1, 1), "El certificado no es válido hasta el "},
        {"other.p12", "prueba", kUserTaxId, false, now,
         "El NIF del certificado (00000000T) no es el del emisor (99999910G): confirma que actúas como su "
         "representante. No se ha guardado nada."},
        {"other.p12", "prueba", kUserTaxId, true, now, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.password + " / " + c.issuer_tax_id);
        ASSERT_TRUE(remove_certificate(folders_, keeper_));
        auto imported = import_certificate(folders_, keeper_, pki_bytes(c.file), c.password, c.issuer_tax_id,
                                           c.representative, at(c.at));
        if (!c.refusal.empty()) {
            ASSERT_FALSE(imported);
            EXPECT_TRUE(imported.error().starts_with(c.refusal)) << imported.error();
            EXPECT_TRUE(nothing_kept());
            continue;
        }
        ASSERT_TRUE(imported) << imported.error();
        EXPECT_EQ(imported->representative, c.representative);
        auto stored = stored_certificate(folders_);
        ASSERT_TRUE(stored && stored.value());
        EXPECT_EQ(stored.value()->info.holder, imported->info.holder);
        EXPECT_EQ(stored.value()->representative, c.representative);
        auto credential = current_credential(folders_, keeper_, at(c.at));
        ASSERT_TRUE(credential) << credential.error();
        EXPECT_EQ(X509_check_private_key(credential->cert.get(), credential->key.get()), 1);
    }
}

TEST_F(CertificateStore, KeepsTheFileForItsOwnerAloneAndThePasswordOutOfEveryFile) {
    const std::string password = "Clave-Secreta-7731";
    const std::string file = repacked_user(password);
    auto imported = import_certificate(folders_, keeper_, file, password, kUserTaxId, false);
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported->info.tax_id, kUserTaxId);
    for (const char* name : {kCertificateFileName, kCertificateNoteName}) {
        struct stat status {};
        ASSERT_EQ(::stat((config_dir() / name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(read_file(config_dir() / kCertificateFileName), file);
    EXPECT_FALSE(fs::exists(config_dir() / (std::string(kCertificateFileName) + ".new")));
    EXPECT_EQ(every_file().find(password), std::string::npos);
    EXPECT_EQ(keeper_.lookup(imported->fingerprint).value(), password);
}

TEST_F(CertificateStore, AFailedImportKeepsTheEarlierCertificate) {
    ASSERT_TRUE(import_certificate(folders_, keeper_, pki_bytes("user.p12"), "prueba", kUserTaxId, false));
    EXPECT_FALSE(
        import_certificate(folders_, keeper_, pki_bytes("expired.p12"), "prueba", kUserTaxId, false));
    EXPECT_FALSE(import_certificate(folders_, keeper_, pki_bytes("other.p12"), "prueba", kUserTaxId, false));
    EXPECT_EQ(read_file(config_dir() / kCertificateFileName), pki_bytes("user.p12"));
    EXPECT_TRUE(current_credential(folders_, keeper_));
}

TEST_F(CertificateStore, RemovingTakesTheFilesAndThePassword) {
    auto imported = import_certificate(folders_, keeper_, pki_bytes("user.p12"), "prueba", kUserTaxId, false);
    ASSERT_TRUE(imported);
    ASSERT_TRUE(remove_certificate(folders_, keeper_));
    EXPECT_TRUE(nothing_kept());
    EXPECT_FALSE(keeper_.lookup(imported->fingerprint).value());
    EXPECT_FALSE(stored_certificate(folders_).value());
    auto credential = current_credential(folders_, keeper_);
    ASSERT_FALSE(credential);
    EXPECT_TRUE(credential.error().starts_with("No hay ningún certificado electrónico"))
        << credential.error();
    // Removing again is no fault.
    EXPECT_TRUE(remove_certificate(folders_, keeper_));
}

TEST_F(CertificateStore, ANewSessionAsksForThePasswordOnce) {
    ASSERT_TRUE(import_certificate(folders_, keeper_, pki_bytes("user.p12"), "prueba", kUserTaxId, false));
    SessionPasswordKeeper next_session;
    auto missing = current_credential(folders_, next_session);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().starts_with("Falta la contraseña del certificado")) << missing.error();

    auto wrong = supply_password(folders_, next_session, "otra");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "La contraseña del certificado no es correcta.");
    EXPECT_FALSE(current_credential(folders_, next_session));

    ASSERT_TRUE(supply_password(folders_, next_session, "prueba"));
    EXPECT_TRUE(current_credential(folders_, next_session));
    // Once expired, the kept certificate is refused where it would be used.
    auto expired = current_credential(folders_, next_session, at(day(2040, 1, 1)));
    ASSERT_FALSE(expired);
    EXPECT_TRUE(expired.error().starts_with("El certificado caducó el ")) << expired.error();
}

// The commands as the page calls them, over a database whose company has the holder's tax id.
class CertificateCommands : public VerifiableTest {
protected:
    Result<nlohmann::json> call(const std::string& command, const nlohmann::json& args) {
        const Reply reply = dispatcher_.dispatch(command, args);
        if (!reply) return reply.failure();
        return nlohmann::json::parse(reply.value().text);
    }

    services::CommandDispatcher dispatcher_{folders_};
};

TEST_F(CertificateCommands, InspectImportDescribeAndRemove) {
    execute("UPDATE company_settings SET tax_id_value = '99999910G' WHERE id = 1");
    EXPECT_EQ(call("describe_certificate", nlohmann::json::object()).value(), nullptr);

    auto other = call("inspect_certificate", {{"path", pki_path("other.p12")}, {"password", "prueba"}});
    ASSERT_TRUE(other) << other.error();
    EXPECT_EQ(other.value()["needs_representative"], true);
    EXPECT_EQ(other.value()["tax_id"], "00000000T");
    EXPECT_FALSE(fs::exists(config_dir() / kCertificateFileName));

    auto refused = call("import_certificate",
                        {{"path", pki_path("user.p12")}, {"password", "mala"}, {"representative", false}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "La contraseña del certificado no es correcta.");

    auto imported = call("import_certificate",
                         {{"path", pki_path("user.p12")}, {"password", "prueba"}, {"representative", false}});
    ASSERT_TRUE(imported) << imported.error();
    const nlohmann::json expected = {{"holder", "PRUEBA USUARIO - 99999910G"},
                                     {"tax_id", "99999910G"},
                                     {"issuer", "Autoridad de pruebas"},
                                     {"not_before", imported.value()["not_before"]},
                                     {"not_after", imported.value()["not_after"]},
                                     {"representative", false},
                                     {"password_available", true}};
    EXPECT_EQ(imported.value(), expected);
    EXPECT_EQ(call("describe_certificate", nlohmann::json::object()).value(), expected);

    EXPECT_EQ(call("remove_certificate", nlohmann::json::object()).value(), nullptr);
    EXPECT_EQ(call("describe_certificate", nlohmann::json::object()).value(), nullptr);
    auto gone = call("unlock_certificate", {{"password", "prueba"}});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "No hay ningún certificado importado.");
}

}  // namespace
}  // namespace tallio::testing
