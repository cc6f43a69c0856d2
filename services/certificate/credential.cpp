#include "services/certificate/credential.hpp"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>

#include <ctime>

namespace tallio::services::certificate {
namespace {

std::string name_entry(X509_NAME* name, int nid) {
    const int index = X509_NAME_get_index_by_NID(name, nid, -1);
    if (index < 0) return {};
    ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, data);
    if (length < 0) return {};
    std::string text(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

std::string iso_time(const ASN1_TIME* time) {
    std::tm parts{};
    if (ASN1_TIME_to_tm(time, &parts) != 1) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// Spanish qualified certificates carry the holder's tax id in serialNumber, often as "IDCES-<NIF>".
std::string tax_id_of(X509_NAME* subject) {
    std::string serial = name_entry(subject, NID_serialNumber);
    for (const std::string_view prefix : {"IDCES-", "VATES-"}) {
        if (serial.starts_with(prefix)) return serial.substr(prefix.size());
    }
    return serial;
}

}  // namespace

CertificateInfo describe(X509* cert) {
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME* issuer = X509_get_issuer_name(cert);
    std::string issuer_name = name_entry(issuer, NID_commonName);
    if (issuer_name.empty()) issuer_name = name_entry(issuer, NID_organizationName);
    return CertificateInfo{.holder = name_entry(subject, NID_commonName),
                           .tax_id = tax_id_of(subject),
                           .issuer = issuer_name,
                           .not_before = iso_time(X509_get0_notBefore(cert)),
                           .not_after = iso_time(X509_get0_notAfter(cert))};
}

Result<Credential> load_pkcs12(std::string_view bytes, std::string_view password) {
    ERR_clear_error();
    std::unique_ptr<BIO, decltype(&BIO_free)> input(
        BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> file(d2i_PKCS12_bio(input.get(), nullptr), PKCS12_free);
    if (!file) return fail("El archivo no es un certificado PKCS#12 (.p12 o .pfx) o está dañado.");
    // A file made without a password may take it as empty or as absent.
    const std::string pass(password);
    const char* given = pass.c_str();
    if (PKCS12_verify_mac(file.get(), given, static_cast<int>(pass.size())) != 1) {
        ERR_clear_error();
        if (!pass.empty() || PKCS12_verify_mac(file.get(), nullptr, 0) != 1) {
            ERR_clear_error();
            return fail("La contraseña del certificado no es correcta.");
        }
        given = nullptr;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* authorities = nullptr;
    if (PKCS12_parse(file.get(), given, &key, &cert, &authorities) != 1) {
        ERR_clear_error();
        return fail("El certificado está dañado: no se ha podido leer su contenido.");
    }
    Credential credential{
        .key = KeyPtr(key, KeyFree{}), .cert = CertPtr(cert, X509Free{}), .chain = {}, .info = {}};
    for (int i = 0; authorities != nullptr && i < sk_X509_num(authorities); ++i) {
        credential.chain.emplace_back(sk_X509_value(authorities, i), X509Free{});
    }
    sk_X509_free(authorities);
    if (!credential.key || !credential.cert) {
        return fail("El archivo no contiene a la vez un certificado y su clave privada.");
    }
    if (X509_check_private_key(credential.cert.get(), credential.key.get()) != 1) {
        ERR_clear_error();
        return fail("La clave privada del archivo no corresponde a su certificado.");
    }
    credential.info = describe(credential.cert.get());
    return credential;
}

}  // namespace tallio::services::certificate
