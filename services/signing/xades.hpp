#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "services/certificate/credential.hpp"

// XAdES enveloped signatures (ETSI EN 319 132-1, baseline B) over XML documents, made and checked
// with libxmlsec1 and its OpenSSL backend. The signature is the last child of the document's root, or
// of the first element with a given name where a schema places it there:
// RSA-SHA256 over two references, the whole document (enveloped-signature transform, then inclusive
// C14N) and the signed qualifying properties (signing time, the signing certificate's digest, the
// signed data's format and, when given, the signature policy). KeyInfo carries the certificate.
namespace tallio::services::signing {

inline constexpr std::string_view kXadesNamespace = "http://uri.etsi.org/01903/v1.3.2#";

// An explicit signature policy (XAdES-EPES): what the policy document is called and its digest.
struct SignaturePolicy {
    std::string identifier;     // the policy's URI or URN
    std::string description;    // optional
    std::string digest_method;  // the algorithm URI of `digest_value`
    std::string digest_value;   // Base64 of the policy document's digest
};

// How the signing certificate is named: SigningCertificateV2 (EN 319 132-1) with a SHA-256 digest,
// or the older SigningCertificate (XAdES 1.3.2) with a SHA-256 digest and the issuer and serial,
// which some signature policies still require.
enum class SigningCertificateForm { v2, v1 };

struct SignOptions {
    std::chrono::system_clock::time_point signing_time = std::chrono::system_clock::now();
    std::optional<SignaturePolicy> policy;
    SigningCertificateForm certificate_form = SigningCertificateForm::v2;
    // The local name of the element whose last child the signature becomes; empty: the root.
    std::string parent_element;
};

// The document `xml` (UTF-8) signed by `credential`, as UTF-8 XML text with its declaration.
Result<std::string> sign_enveloped(std::string_view xml, const certificate::Credential& credential,
                                   const SignOptions& options = {});

// What a verified signature says of itself.
struct VerifiedSignature {
    certificate::CertificateInfo signer;
    std::string signing_time;  // as written in SigningTime
};

// Checks the one enveloped signature of `xml`: the signature value under the certificate in KeyInfo, both
// references (the whole document and the signed properties), and that the signed properties name that
// certificate. The certificate's trust and validity are not judged here (a record stays signed after
// its certificate expires or is renewed). A failure says in Spanish what does not verify.
Result<VerifiedSignature> verify_enveloped(std::string_view xml);

}  // namespace tallio::services::signing
