// Records kept on this machine: each one's RegistroAlta or RegistroAnulacion document, signed with the
// user's certificate and kept beside it, checked by xmlsec1 and against the agency's schema.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "agency_schema.hpp"
#include "services/signing/xades.hpp"
#include "services/verifiable/issuing.hpp"
#include "services/verifiable/record_signatures.hpp"
#include "services/verifiable/signed_records.hpp"
#include "store/statement.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"
#include "xmlsec1.hpp"

namespace tallio::testing {
namespace {

using services::verifiable::all_record_documents;
using services::verifiable::cancel_invoice;
using services::verifiable::issue_invoice;
using services::verifiable::LocalTime;
using services::verifiable::RecordSigning;
using ::testing::HasSubstr;

// Noon, Madrid time in summer, of a day given as year, month and day.
LocalTime summer_noon(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return {sys_days{year{y} / month{m} / day{d}} + hours{10}, minutes{120}};
}

class SignedRecords : public VerifiableTest {
protected:
    sqlite3* db() { return database_.connection().value(); }
    Result<services::verifiable::InvoiceRecord> issue(std::int64_t id, const LocalTime& now,
                                                      const RecordSigning& signing) {
        return issue_invoice(db(), id, now, signing);
    }
};

TEST_F(SignedRecords, EachRecordIsSignedVerifiesWithXmlsec1AndFollowsTheAgencySchema) {
    const auto client = add_client("García Diseño", "12345678Z");
    const auto first = add_invoice("F-1", client, 100);
    const auto second = add_invoice("F-2", 0, 50);
    const auto now = while_certified();
    ASSERT_TRUE(issue(first, now, test_certificate()));
    ASSERT_TRUE(issue(second, now, test_certificate()));
    ASSERT_TRUE(cancel_invoice(db(), first, now, test_certificate()));

    const auto documents = all_record_documents(db());
    ASSERT_TRUE(documents) << documents.error();
    ASSERT_EQ(documents->size(), 3u);
    const char* roots[] = {"<sf:RegistroAlta ", "<sf:RegistroAlta ", "<sf:RegistroAnulacion "};
    for (std::size_t i = 0; i < documents->size(); ++i) {
        const auto& document = documents.value()[i];
        EXPECT_TRUE(document.is_signed);
        EXPECT_EQ(document.signer, "PRUEBA USUARIO - 99999910G");
        EXPECT_EQ(document.signer_tax_id, "99999910G");
        EXPECT_THAT(document.xml, HasSubstr(roots[i]));
        const auto verdict = xmlsec1_verify(document.xml);
        EXPECT_EQ(verdict.status, 0) << verdict.output;
        EXPECT_EQ(schema_errors(document.xml, "SuministroInformacion.xsd"), "") << document.xml;
        const auto verified = services::signing::verify_enveloped(document.xml);
        EXPECT_TRUE(verified) << verified.error();
    }
    // The document is the record: its fingerprint and the one before it.
    const auto hashes = query_text("SELECT group_concat(hash, ' ') FROM invoice_records ORDER BY id").value();
    EXPECT_THAT(documents.value()[1].xml, HasSubstr("<sf:Huella>" + hashes.substr(0, 64) + "</sf:Huella>"));
    EXPECT_THAT(documents.value()[0].xml, HasSubstr("<sf:PrimerRegistro>S</sf:PrimerRegistro>"));
}

TEST_F(SignedRecords, ARecordSignedBeforeARenewalKeepsItsSignature) {
    const auto now = while_certified();
    ASSERT_TRUE(issue(add_invoice("F-1"), now, test_certificate("user.p12")));
    const std::string before = all_record_documents(db()).value().front().xml;
    ASSERT_TRUE(issue(add_invoice("F-2"), now, test_certificate("other.p12")));

    const auto documents = all_record_documents(db()).value();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0].xml, before);
    EXPECT_EQ(services::signing::verify_enveloped(documents[0].xml)->signer.tax_id, "99999910G");
    EXPECT_EQ(services::signing::verify_enveloped(documents[1].xml)->signer.tax_id, "00000000T");
}

TEST_F(SignedRecords, WithoutAUsableCertificateARecordIsKeptUnsignedUntilTheSignatureIsCompulsory) {
    execute("UPDATE documents SET issue_date = '2025-03-10'");
    const struct {
        const char* name;
        LocalTime now;
        RecordSigning signing;
        const char* refusal;  // nullptr: issued, kept unsigned
    } cases[] = {
        {"no certificate, before the day", at(12, 0), no_certificate(), nullptr},
        {"no certificate, the day before", summer_noon(2028, 10, 5), no_certificate(), nullptr},
        {"expired certificate, before the day", summer_noon(2028, 10, 5), test_certificate("expired.p12"),
         nullptr},
        {"no certificate, on the day", summer_noon(2028, 10, 6), no_certificate(),
         "no hay ningún certificado importado"},
        {"expired certificate, after the day", summer_noon(2028, 11, 2), test_certificate("expired.p12"),
         "el certificado caducó el 2021-01-01"},
    };
    int number = 0;
    for (const auto& c : cases) {
        const auto id = add_invoice("F-" + std::to_string(++number));
        const std::string records_before = count("invoice_records");
        auto issued = issue(id, c.now, c.signing);
        if (c.refusal == nullptr) {
            ASSERT_TRUE(issued) << c.name << ": " << issued.error();
            const auto kept = services::verifiable::find_record_document(db(), issued->chain.id).value();
            ASSERT_TRUE(kept) << c.name;
            EXPECT_FALSE(kept->is_signed) << c.name;
            EXPECT_EQ(kept->signer, std::nullopt) << c.name;
            EXPECT_THAT(kept->xml, ::testing::Not(HasSubstr("Signature"))) << c.name;
            EXPECT_EQ(schema_errors(kept->xml, "SuministroInformacion.xsd"), "") << c.name;
        } else {
            ASSERT_FALSE(issued) << c.name;
            EXPECT_THAT(issued.error(), HasSubstr("Desde el 6 de octubre de 2028")) << c.name;
            EXPECT_THAT(issued.error(), HasSubstr("Importa tu certificado en Configuración")) << c.name;
            EXPECT_THAT(issued.error(), HasSubstr(c.refusal)) << c.name;
            EXPECT_EQ(count("invoice_records"), records_before) << c.name;
            EXPECT_EQ(query_text("SELECT status FROM documents WHERE id = " + std::to_string(id)), "draft");
            execute("DELETE FROM document_items WHERE document_id = " + std::to_string(id) +
                    "; DELETE FROM documents WHERE id = " + std::to_string(id));
        }
    }
    // A usable certificate signs on the day the signature becomes compulsory.
    auto signed_record = issue(add_invoice("F-9"), summer_noon(2028, 10, 6), test_certificate());
    ASSERT_TRUE(signed_record) << signed_record.error();
    EXPECT_TRUE(services::verifiable::find_record_document(db(), signed_record->chain.id).value()->is_signed);
}

TEST_F(SignedRecords, RecordsSentToTheAgencyAreNotKeptHereAndKeptOnesNeverChange) {
    ASSERT_TRUE(issue(add_invoice("F-1"), at(12, 0), test_certificate()));
    execute("UPDATE record_mode SET mode = 'send'");
    ASSERT_TRUE(issue(add_invoice("F-2"), at(12, 1), test_certificate()));
    EXPECT_EQ(count("signed_records"), "1");

    auto connection = db();
    const std::pair<const char*, const char*> refused[] = {
        {"UPDATE signed_records SET xml = xml || ' '", "no se pueden modificar"},
        {"DELETE FROM signed_records", "no se pueden borrar"},
    };
    for (const auto& [sql, message] : refused) {
        char* error = nullptr;
        EXPECT_NE(sqlite3_exec(connection, sql, nullptr, nullptr, &error), SQLITE_OK) << sql;
        EXPECT_THAT(std::string(error ? error : ""), HasSubstr(message)) << sql;
        sqlite3_free(error);
    }
}

TEST_F(SignedRecords, TheCheckShowsEachSignatureAndNamesTheRecordWhoseStoredDocumentChangedByOneByte) {
    const auto now = while_certified();
    ASSERT_TRUE(issue(add_invoice("F-1", 0, 100), now, test_certificate()));
    ASSERT_TRUE(issue(add_invoice("F-2", 0, 50), now, no_certificate()));
    ASSERT_TRUE(issue(add_invoice("F-3", 0, 70), now, test_certificate()));
    auto checked = services::verifiable::check_record_signatures(db());
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked.value()["ok"], true);
    EXPECT_EQ(checked.value()["signed"], 2);
    EXPECT_EQ(checked.value()["unsigned"], 1);
    const auto& rows = checked.value()["records"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["state"], "valid");
    EXPECT_EQ(rows[0]["signer"], "PRUEBA USUARIO - 99999910G");
    EXPECT_EQ(rows[1]["state"], "unsigned");
    EXPECT_EQ(rows[1]["signer"], nullptr);

    // One byte of F-1's stored document, written past the triggers that keep it.
    std::string xml = all_record_documents(db()).value().front().xml;
    const auto at_total = xml.find("<sf:ImporteTotal>121.00<");
    ASSERT_NE(at_total, std::string::npos) << xml;
    xml[at_total + std::string("<sf:ImporteTotal>12").size()] = '2';
    EXPECT_NE(xmlsec1_verify(xml).status, 0);
    EXPECT_FALSE(services::signing::verify_enveloped(xml));
    execute("DROP TRIGGER signed_records_no_update");
    auto update = store::Statement::prepare(db(), "UPDATE signed_records SET xml = ?1 WHERE record_id = 1");
    ASSERT_TRUE(update);
    ASSERT_TRUE(update->bind_text(1, xml));
    ASSERT_TRUE(update->run());

    checked = services::verifiable::check_record_signatures(db());
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked.value()["ok"], false);
    EXPECT_EQ(checked.value()["records"][0]["state"], "invalid");
    EXPECT_EQ(checked.value()["records"][2]["state"], "valid");
    EXPECT_EQ(checked.value()["first_invalid"]["number"], "F-1");
    EXPECT_THAT(checked.value()["first_invalid"]["problem"].get<std::string>(),
                HasSubstr("El registro F-1 (alta): La firma no es válida"));
}

}  // namespace
}  // namespace tallio::testing
