#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

// The user's electronic certificate as OpenSSL objects: what signs records and e-invoices and what
// the connection to the tax agency presents as its client certificate.
namespace tallio::services::certificate {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::shared_ptr<EVP_PKEY>;
using CertPtr = std::shared_ptr<X509>;

// What the settings card shows of a certificate.
struct CertificateInfo {
    std::string holder;      // the subject's common name
    std::string tax_id;      // the subject's serialNumber without its "IDCES-" prefix; empty when absent
    std::string issuer;      // the issuer's common name (or its organisation)
    std::string not_before;  // "YYYY-MM-DDTHH:MM:SSZ"
    std::string not_after;   // "YYYY-MM-DDTHH:MM:SSZ"
};

struct Credential {
    KeyPtr key;
    CertPtr cert;
    std::vector<CertPtr> chain;  // the authorities the file carries, nearest first; may be empty
    CertificateInfo info;
};

// Reads a PKCS#12 file's bytes (.p12/.pfx) with its password. A wrong password, a damaged file, or a
// file without a private key and its certificate each fail with their own message in Spanish.
Result<Credential> load_pkcs12(std::string_view bytes, std::string_view password);

// The certificate's description (holder, tax id, issuer, validity).
CertificateInfo describe(X509* cert);

}  // namespace tallio::services::certificate
