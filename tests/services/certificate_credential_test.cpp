#include <gtest/gtest.h>

#include <string>

#include "base/file_io.hpp"
#include "services/certificate/credential.hpp"

namespace tallio::services::certificate {
namespace {

std::string pki_file(const std::string& name) {
    auto bytes = base::read_whole_file(std::string(TALLIO_TEST_PKI) + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? bytes.value() : std::string();
}

TEST(LoadPkcs12, ReadsTheKeyTheCertificateAndItsDescription) {
    auto credential = load_pkcs12(pki_file("user.p12"), "prueba");
    ASSERT_TRUE(credential) << credential.error();
    EXPECT_EQ(credential->info.holder, "PRUEBA USUARIO - 99999910G");
    EXPECT_EQ(credential->info.tax_id, "99999910G");
    EXPECT_EQ(credential->info.issuer, "Autoridad de pruebas");
    EXPECT_EQ(credential->info.not_after.size(), std::string("2028-12-18T00:00:00Z").size());
    EXPECT_EQ(X509_check_private_key(credential->cert.get(), credential->key.get()), 1);
    ASSERT_EQ(credential->chain.size(), 1u);

    auto expired = load_pkcs12(pki_file("expired.p12"), "prueba");
    ASSERT_TRUE(expired) << expired.error();
    EXPECT_EQ(expired->info.not_before, "2020-01-01T00:00:00Z");
    EXPECT_EQ(expired->info.not_after, "2021-01-01T00:00:00Z");

    auto without_password = load_pkcs12(pki_file("nopassword.p12"), "");
    ASSERT_TRUE(without_password) << without_password.error();
    EXPECT_EQ(without_password->info.tax_id, "99999910G");
}

TEST(LoadPkcs12, NamesWhatIsWrongWithTheFile) {
    std::string damaged = pki_file("user.p12");
    damaged[damaged.size() / 2] ^= 0x5a;
    const struct {
        std::string bytes, password, message;
    } cases[] = {
        {pki_file("user.p12"), "otra", "La contraseña del certificado no es correcta."},
        {pki_file("user.p12"), "", "La contraseña del certificado no es correcta."},
        {"", "prueba", "El archivo no es un certificado PKCS#12 (.p12 o .pfx) o está dañado."},
        {pki_file("user.pem"), "prueba",
         "El archivo no es un certificado PKCS#12 (.p12 o .pfx) o está dañado."},
        {pki_file("keyless.p12"), "prueba",
         "El archivo no contiene a la vez un certificado y su clave privada."},
    };
    for (const auto& c : cases) {
        auto credential = load_pkcs12(c.bytes, c.password);
        ASSERT_FALSE(credential) << c.message;
        EXPECT_EQ(credential.error(), c.message);
    }
    EXPECT_FALSE(load_pkcs12(damaged, "prueba"));
}

}  // namespace
}  // namespace tallio::services::certificate
