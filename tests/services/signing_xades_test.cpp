#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "base/file_io.hpp"
#include "services/signing/xades.hpp"
#include "xmlsec1.hpp"

namespace tallio::services::signing {
namespace {

using tallio::testing::xmlsec1_verify;

constexpr const char* kRecord =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sf:RegistroAlta xmlns:sf=\"https://example.invalid/records\">"
    "<sf:IDFactura><sf:NumSerieFactura>F-2026-0001</sf:NumSerieFactura></sf:IDFactura>"
    "<sf:NombreRazonEmisor>Peña &amp; Ibáñez</sf:NombreRazonEmisor>"
    "<sf:ImporteTotal>121.00</sf:ImporteTotal>"
    "</sf:RegistroAlta>\n";

std::string pki(const std::string& name) { return std::string(TALLIO_TEST_PKI) + "/" + name; }

certificate::Credential user() {
    auto bytes = base::read_whole_file(pki("user.p12"));
    EXPECT_TRUE(bytes);
    auto credential = certificate::load_pkcs12(bytes ? bytes.value() : std::string(), "prueba");
    EXPECT_TRUE(credential) << credential.error();
    return credential ? credential.value() : certificate::Credential{};
}

TEST(XadesSignature, VerifiesWithXmlsec1AndOurCheckInEachForm) {
    const auto credential = user();
    SignaturePolicy policy{"urn:oid:2.16.724.1.3.1.1.2.1.9", "Política de firma de pruebas",
                           "http://www.w3.org/2001/04/xmlenc#sha256", "G7roucf600+f03r/o0bAOQ6WAs0="};
    std::vector<SignOptions> forms(3);
    forms[1].policy = policy;
    forms[2].policy = policy;
    forms[2].certificate_form = SigningCertificateForm::v1;
    for (const auto& options : forms) {
        auto signed_xml = sign_enveloped(kRecord, credential, options);
        ASSERT_TRUE(signed_xml) << signed_xml.error();
        const auto checked = xmlsec1_verify(signed_xml.value());
        EXPECT_EQ(checked.status, 0) << checked.output << signed_xml.value();
        EXPECT_NE(checked.output.find("OK"), std::string::npos) << checked.output;

        auto verified = verify_enveloped(signed_xml.value());
        ASSERT_TRUE(verified) << verified.error();
        EXPECT_EQ(verified->signer.holder, "PRUEBA USUARIO - 99999910G");
        EXPECT_EQ(verified->signer.tax_id, "99999910G");
        EXPECT_EQ(verified->signing_time.size(), std::string("2026-12-18T09:00:00Z").size());
        // The document is kept as it was, the signature after its last child.
        EXPECT_NE(signed_xml->find("<sf:ImporteTotal>121.00</sf:ImporteTotal><ds:Signature"),
                  std::string::npos);
        EXPECT_EQ(signed_xml->find("SignaturePolicyIdentifier") != std::string::npos,
                  options.policy.has_value());
        const bool v1 = options.certificate_form == SigningCertificateForm::v1;
        EXPECT_NE(signed_xml->find(v1 ? "<xades:SigningCertificate>" : "<xades:SigningCertificateV2>"),
                  std::string::npos);
    }
}

TEST(XadesSignature, OneChangedByteFailsXmlsec1AndOurCheck) {
    auto signed_xml = sign_enveloped(kRecord, user());
    ASSERT_TRUE(signed_xml) << signed_xml.error();
    const std::string& original = signed_xml.value();
    // A byte of the record, of the signed properties, of the signature value, of the certificate digest.
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"121.00", "121.01"},
        {"F-2026-0001", "F-2026-0002"},
        {"<xades:SigningTime>20", "<xades:SigningTime>19"},
        {"<ds:SignatureValue>", "<ds:SignatureValue>A"},
        {"<xades:CertDigest><ds:DigestMethod "
         "Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>",
         "<xades:CertDigest><ds:DigestMethod "
         "Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue>A"},
    };
    for (const auto& [from, to] : changes) {
        std::string changed = original;
        const auto at = changed.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        if (to.size() > from.size()) {
            // The byte after `from` becomes the one `to` adds, or another where it already is that one.
            char& byte = changed[at + from.size()];
            byte = byte == to.back() ? 'B' : to.back();
        } else {
            changed.replace(at, from.size(), to);
        }
        EXPECT_NE(xmlsec1_verify(changed).status, 0) << from;
        EXPECT_FALSE(verify_enveloped(changed)) << from;
    }
}

TEST(XadesSignature, GoesInsideTheElementASchemaPlacesItIn) {
    constexpr const char* event =
        "<ev:RegistroEvento xmlns:ev=\"https://example.invalid/events\"><ev:IDVersion>1.0</ev:IDVersion>"
        "<ev:Evento><ev:TipoEvento>01</ev:TipoEvento></ev:Evento></ev:RegistroEvento>";
    SignOptions options;
    options.parent_element = "Evento";
    auto signed_xml = sign_enveloped(event, user(), options);
    ASSERT_TRUE(signed_xml) << signed_xml.error();
    EXPECT_NE(signed_xml->find("<ev:TipoEvento>01</ev:TipoEvento><ds:Signature"), std::string::npos);
    EXPECT_EQ(xmlsec1_verify(signed_xml.value()).status, 0);
    EXPECT_TRUE(verify_enveloped(signed_xml.value()));

    options.parent_element = "Ausente";
    EXPECT_FALSE(sign_enveloped(event, user(), options));
}

TEST(XadesSignature, RefusesADocumentWithoutSignatureAndTextThatIsNotXml) {
    const auto unsigned_record = verify_enveloped(kRecord);
    ASSERT_FALSE(unsigned_record);
    EXPECT_EQ(unsigned_record.error(), "El documento no lleva firma.");
    EXPECT_FALSE(sign_enveloped("<sin cerrar", user()));
    EXPECT_FALSE(sign_enveloped(kRecord, certificate::Credential{}));
}

TEST(XadesSignature, SignsOnSeveralThreadsAtOnce) {
    const auto credential = user();
    std::vector<std::future<Result<std::string>>> signatures;
    for (int i = 0; i < 4; ++i) {
        signatures.push_back(
            std::async(std::launch::async, [&credential] { return sign_enveloped(kRecord, credential); }));
    }
    for (auto& signature : signatures) {
        auto signed_xml = signature.get();
        ASSERT_TRUE(signed_xml) << signed_xml.error();
        EXPECT_TRUE(verify_enveloped(signed_xml.value()));
    }
}

}  // namespace
}  // namespace tallio::services::signing
