#include "services/signing/xades.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "services/page_files/base64.hpp"

namespace tallio::services::signing {
namespace {

constexpr const char* kDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kSha256 = "http://www.w3.org/2001/04/xmlenc#sha256";
constexpr const char* kSignedPropertiesType = "http://uri.etsi.org/01903#SignedProperties";

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* x(const std::string& text) { return x(text.c_str()); }

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct KeyFree {
    void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
struct ContextFree {
    void operator()(xmlSecDSigCtx* context) const { xmlSecDSigCtxDestroy(context); }
};
struct ManagerFree {
    void operator()(xmlSecKeysMngr* manager) const { xmlSecKeysMngrDestroy(manager); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// libxmlsec1 and its crypto backend are set up once per process; every signature and check after
// that uses contexts of its own, which the library allows on several threads at once.
Status ready() {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        xmlInitParser();
        if (xmlSecInit() < 0) {
            failure = "xmlSecInit";
        } else if (xmlSecCheckVersion() != 1) {
            failure = "the loaded libxmlsec1 is not the version the program was built with";
        } else if (xmlSecCryptoAppInit(nullptr) < 0) {
            failure = "xmlSecCryptoAppInit";
        } else if (xmlSecCryptoInit() < 0) {
            failure = "xmlSecCryptoInit";
        }
    });
    if (!failure.empty()) return fail("No se puede firmar ni comprobar firmas: " + failure + ".");
    return {};
}

Result<Doc> parse(std::string_view xml) {
    // No network, no entity expansion: the text is ours or a record read back from the database.
    Doc doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    if (!doc || !xmlDocGetRootElement(doc.get())) return fail("El documento a firmar no es XML válido.");
    return doc;
}

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string text(4 * ((size + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

Result<std::string> der_of(X509* cert) {
    unsigned char* der = nullptr;
    const int size = i2d_X509(cert, &der);
    if (size <= 0) return fail("El certificado no se puede codificar.");
    std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return bytes;
}

// Base64 of the SHA-256 digest of the certificate's DER encoding.
Result<std::string> certificate_digest(X509* cert) {
    const std::string der = TRY(der_of(cert));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        return fail("No se puede calcular el resumen del certificado.");
    }
    return base64(digest, size);
}

std::string issuer_name(X509* cert) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || X509_NAME_print_ex(bio.get(), X509_get_issuer_name(cert), 0, XN_FLAG_RFC2253) < 0) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string serial_number(X509* cert) {
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
    char* text = number ? BN_bn2dec(number) : nullptr;
    std::string serial = text ? text : "";
    OPENSSL_free(text);
    BN_free(number);
    return serial;
}

std::string utc_time(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

Result<std::string> random_id() {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return fail("No hay bytes aleatorios para la firma.");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += kHex[byte >> 4];
        id += kHex[byte & 0x0f];
    }
    return id;
}

// The ids of one signature's parts, unique within the document.
struct SignatureIds {
    std::string signature;
    std::string document_reference;
    std::string signed_properties;
};

xmlNode* xades_child(xmlNode* parent, xmlNs* xades, const char* name, const std::string& text = {}) {
    return xmlNewTextChild(parent, xades, x(name), text.empty() ? nullptr : x(text));
}

void digest_of(xmlNode* parent, xmlNs* ds, const std::string& method, const std::string& value) {
    xmlNode* digest_method = xmlNewChild(parent, ds, x("DigestMethod"), nullptr);
    xmlSetProp(digest_method, x("Algorithm"), x(method));
    xmlNewTextChild(parent, ds, x("DigestValue"), x(value));
}

// xades:QualifyingProperties inside a ds:Object of the signature.
Status add_qualifying_properties(xmlNode* signature, const SignatureIds& ids, X509* cert,
                                 const SignOptions& options) {
    xmlNode* object = xmlSecTmplSignatureAddObject(signature, nullptr, nullptr, nullptr);
    xmlNs* ds = xmlSearchNsByHref(signature->doc, signature, x(kDsigNamespace));
    if (!object || !ds) return fail("No se puede preparar la firma (ds:Object).");
    xmlNode* qualifying = xmlNewChild(object, nullptr, x("QualifyingProperties"), nullptr);
    xmlNs* xades = xmlNewNs(qualifying, x(std::string(kXadesNamespace)), x("xades"));
    xmlSetNs(qualifying, xades);
    xmlSetProp(qualifying, x("Target"), x("#" + ids.signature));

    xmlNode* signed_properties = xades_child(qualifying, xades, "SignedProperties");
    xmlSetProp(signed_properties, x("Id"), x(ids.signed_properties));
    xmlNode* signature_properties = xades_child(signed_properties, xades, "SignedSignatureProperties");
    xades_child(signature_properties, xades, "SigningTime", utc_time(options.signing_time));

    const bool v1 = options.certificate_form == SigningCertificateForm::v1;
    xmlNode* signing_certificate =
        xades_child(signature_properties, xades, v1 ? "SigningCertificate" : "SigningCertificateV2");
    xmlNode* cert_node = xades_child(signing_certificate, xades, "Cert");
    digest_of(xades_child(cert_node, xades, "CertDigest"), ds, kSha256, TRY(certificate_digest(cert)));
    if (v1) {
        xmlNode* issuer_serial = xades_child(cert_node, xades, "IssuerSerial");
        xmlNewTextChild(issuer_serial, ds, x("X509IssuerName"), x(issuer_name(cert)));
        xmlNewTextChild(issuer_serial, ds, x("X509SerialNumber"), x(serial_number(cert)));
    }

    if (options.policy) {
        const SignaturePolicy& policy = *options.policy;
        xmlNode* identifier = xades_child(signature_properties, xades, "SignaturePolicyIdentifier");
        xmlNode* policy_id = xades_child(identifier, xades, "SignaturePolicyId");
        xmlNode* sig_policy_id = xades_child(policy_id, xades, "SigPolicyId");
        xades_child(sig_policy_id, xades, "Identifier", policy.identifier);
        if (!policy.description.empty()) xades_child(sig_policy_id, xades, "Description", policy.description);
        digest_of(xades_child(policy_id, xades, "SigPolicyHash"), ds, policy.digest_method,
                  policy.digest_value);
    }

    xmlNode* data_properties = xades_child(signed_properties, xades, "SignedDataObjectProperties");
    xmlNode* format = xades_child(data_properties, xades, "DataObjectFormat");
    xmlSetProp(format, x("ObjectReference"), x("#" + ids.document_reference));
    xades_child(format, xades, "MimeType", "text/xml");
    return {};
}

// The first element named `name` (local name) at or under `node`, in document order.
xmlNode* first_element(xmlNode* node, const std::string& name) {
    if (node->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(node->name)) return node;
    for (xmlNode* child = node->children; child; child = child->next) {
        if (xmlNode* found = child->type == XML_ELEMENT_NODE ? first_element(child, name) : nullptr)
            return found;
    }
    return nullptr;
}

// The signature template, appended to the root: SignedInfo with both references, KeyInfo, Object.
Result<xmlNode*> add_template(xmlDoc* doc, const SignatureIds& ids, X509* cert, const SignOptions& options) {
    xmlNode* signature = xmlSecTmplSignatureCreateNsPref(
        doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha256Id, x(ids.signature), x("ds"));
    if (!signature) return fail("No se puede preparar la firma.");
    xmlNode* parent = xmlDocGetRootElement(doc);
    if (!options.parent_element.empty()) parent = first_element(parent, options.parent_element);
    if (!parent) {
        xmlFreeNode(signature);
        return fail("El documento a firmar no tiene el elemento " + options.parent_element + ".");
    }
    if (!xmlAddChild(parent, signature)) {
        xmlFreeNode(signature);
        return fail("No se puede preparar la firma.");
    }
    xmlNode* document = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id,
                                                        x(ids.document_reference), x(""), nullptr);
    xmlNode* properties =
        xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                        x("#" + ids.signed_properties), x(kSignedPropertiesType));
    xmlNode* key_info = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode* x509_data = key_info ? xmlSecTmplKeyInfoAddX509Data(key_info) : nullptr;
    if (!document || !properties || !x509_data ||
        !xmlSecTmplReferenceAddTransform(document, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(document, xmlSecTransformInclC14NId) ||
        !xmlSecTmplReferenceAddTransform(properties, xmlSecTransformInclC14NId) ||
        !xmlSecTmplX509DataAddCertificate(x509_data)) {
        return fail("No se puede preparar la firma (referencias).");
    }
    TRY(add_qualifying_properties(signature, ids, cert, options));
    return signature;
}

// The credential as xmlsec's key: the private key with its certificate, which KeyInfo carries.
Result<std::unique_ptr<xmlSecKey, KeyFree>> signing_key(const certificate::Credential& credential) {
    if (!credential.key || !credential.cert) return fail("El certificado no tiene clave privada.");
    EVP_PKEY_up_ref(credential.key.get());
    xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(credential.key.get());
    if (!value) {
        EVP_PKEY_free(credential.key.get());
        return fail("La clave del certificado no se puede usar para firmar.");
    }
    std::unique_ptr<xmlSecKey, KeyFree> key(xmlSecKeyCreate());
    if (!key || xmlSecKeySetValue(key.get(), value) < 0) {
        xmlSecKeyDataDestroy(value);
        return fail("La clave del certificado no se puede usar para firmar.");
    }
    xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(key.get(), xmlSecOpenSSLKeyDataX509Id);
    X509* key_cert = X509_dup(credential.cert.get());
    X509* listed_cert = X509_dup(credential.cert.get());
    const bool adopted_key_cert =
        x509 && key_cert && xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, key_cert) >= 0;
    if (!adopted_key_cert) X509_free(key_cert);
    const bool adopted_cert =
        x509 && listed_cert && xmlSecOpenSSLKeyDataX509AdoptCert(x509, listed_cert) >= 0;
    if (!adopted_cert) X509_free(listed_cert);
    if (!adopted_key_cert || !adopted_cert) return fail("El certificado no se puede añadir a la firma.");
    return key;
}

Result<std::string> dump(xmlDoc* doc) {
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
    if (!text) return fail("No se puede escribir el documento firmado.");
    std::string out(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return out;
}

// Every element named `name` in `ns_href` under `node`, in document order.
void collect(xmlNode* node, const char* name, const char* ns_href, std::vector<xmlNode*>& found) {
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (xmlSecCheckNodeName(child, x(name), x(ns_href))) found.push_back(child);
        collect(child, name, ns_href, found);
    }
}

std::string content_of(xmlNode* node) {
    xmlChar* text = xmlNodeGetContent(node);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

std::string without_spaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
    }
    return out;
}

// The one certificate KeyInfo carries, which xmlsec took the key from.
Result<certificate::CertPtr> key_info_certificate(xmlNode* signature) {
    std::vector<xmlNode*> certs;
    collect(signature, "X509Certificate", kDsigNamespace, certs);
    if (certs.size() != 1) return fail("La firma debe llevar exactamente un certificado.");
    const std::string der = TRY(decode_base64(without_spaces(content_of(certs.front()))));
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    certificate::CertPtr cert(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())), X509_free);
    if (!cert) return fail("El certificado de la firma no se puede leer.");
    return cert;
}

// The references SignedInfo holds, checked after xmlsec verified them: one covers the whole document
// (URI "") and one the signed properties, so a signature over less than the document does not pass.
Status check_references(xmlSecDSigCtx* context) {
    bool document = false;
    bool properties = false;
    const xmlSecSize count = xmlSecPtrListGetSize(&context->signedInfoReferences);
    for (xmlSecSize i = 0; i < count; ++i) {
        auto* reference =
            static_cast<xmlSecDSigReferenceCtxPtr>(xmlSecPtrListGetItem(&context->signedInfoReferences, i));
        if (!reference || reference->status != xmlSecDSigStatusSucceeded) continue;
        const std::string uri = reference->uri ? reinterpret_cast<const char*>(reference->uri) : "";
        const std::string type = reference->type ? reinterpret_cast<const char*>(reference->type) : "";
        if (uri.empty()) document = true;
        if (type == kSignedPropertiesType) properties = true;
    }
    if (!document) return fail("La firma no cubre el documento entero.");
    if (!properties) return fail("La firma no cubre sus propiedades firmadas (XAdES).");
    return {};
}

}  // namespace

Result<std::string> sign_enveloped(std::string_view xml, const certificate::Credential& credential,
                                   const SignOptions& options) {
    TRY(ready());
    Doc doc = TRY(parse(xml));
    auto key = TRY(signing_key(credential));
    const std::string id = TRY(random_id());
    const SignatureIds ids{"Signature-" + id, "Reference-" + id, "SignedProperties-" + id};
    xmlNode* signature = TRY(add_template(doc.get(), ids, credential.cert.get(), options));

    std::unique_ptr<xmlSecDSigCtx, ContextFree> context(xmlSecDSigCtxCreate(nullptr));
    if (!context) return fail("No se puede preparar la firma.");
    context->signKey = key.release();
    if (xmlSecDSigCtxSign(context.get(), signature) < 0) return fail("No se ha podido firmar el documento.");
    return dump(doc.get());
}

Result<VerifiedSignature> verify_enveloped(std::string_view xml) {
    TRY(ready());
    auto parsed = parse(xml);
    if (!parsed) return fail("El documento firmado no es XML válido.");
    Doc doc = std::move(parsed.value());
    std::vector<xmlNode*> signatures;
    collect(xmlDocGetRootElement(doc.get()), "Signature", kDsigNamespace, signatures);
    if (signatures.empty()) return fail("El documento no lleva firma.");
    if (signatures.size() > 1) return fail("El documento lleva más de una firma.");
    xmlNode* signature = signatures.front();

    std::unique_ptr<xmlSecKeysMngr, ManagerFree> manager(xmlSecKeysMngrCreate());
    if (!manager || xmlSecCryptoAppDefaultKeysMngrInit(manager.get()) < 0) {
        return fail("No se puede preparar la comprobación de la firma.");
    }
    std::unique_ptr<xmlSecDSigCtx, ContextFree> context(xmlSecDSigCtxCreate(manager.get()));
    if (!context) return fail("No se puede preparar la comprobación de la firma.");
    // The key comes from the certificate in KeyInfo, whatever its trust or validity now.
    context->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Only references into this document: nothing is read from files or the network.
    context->enabledReferenceUris =
        static_cast<xmlSecTransformUriType>(xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument);
    if (xmlSecDSigCtxVerify(context.get(), signature) < 0) return fail("La firma no se puede comprobar.");
    if (context->status != xmlSecDSigStatusSucceeded) {
        return fail("La firma no es válida: el documento o sus propiedades firmadas han cambiado.");
    }
    TRY(check_references(context.get()));

    const certificate::CertPtr cert = TRY(key_info_certificate(signature));
    std::vector<xmlNode*> signed_digests;
    std::vector<xmlNode*> cert_digests;
    collect(signature, "CertDigest", std::string(kXadesNamespace).c_str(), cert_digests);
    for (xmlNode* digest : cert_digests) collect(digest, "DigestValue", kDsigNamespace, signed_digests);
    if (signed_digests.size() != 1 ||
        without_spaces(content_of(signed_digests.front())) != TRY(certificate_digest(cert.get()))) {
        return fail("Las propiedades firmadas no nombran el certificado de la firma.");
    }
    std::vector<xmlNode*> times;
    collect(signature, "SigningTime", std::string(kXadesNamespace).c_str(), times);
    return VerifiedSignature{certificate::describe(cert.get()),
                             times.empty() ? std::string() : content_of(times[0])};
}

}  // namespace tallio::services::signing
