// Rectifying and simplified invoices and the reason an invoice bears no VAT, as issuing checks them
// against the tax agency's validations ("Validaciones y errores" of the registration service).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "services/verifiable/issuing.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using services::verifiable::InvoiceRecord;
using services::verifiable::LocalTime;
using ::testing::HasSubstr;

class RectifyInvoice : public VerifiableTest {
public:
    Result<InvoiceRecord> issue(std::int64_t id, const LocalTime& now = at(12, 0)) {
        return services::verifiable::issue_invoice(database_.connection().value(), id, now,
                                                   tallio::testing::no_certificate());
    }

    // An issued invoice of 100 € + 21 % VAT: to a client with a Spanish tax id, or simplified (F2)
    // without a client.
    std::int64_t issued_original(bool simplified = false) {
        const auto id = add_invoice("F-1", simplified ? 0 : add_client("Ana", "12345678Z"), 100);
        auto issued = issue(id, at(11, 0));
        EXPECT_TRUE(issued) << issued.error();
        return id;
    }

    // A rectifying invoice of `original` for `client` (none: 0) with the given terms ("" for none):
    // "'R1', 'I', 'Precio mal', NULL, NULL".
    std::int64_t rectifying(std::int64_t original, std::int64_t client, const std::string& terms) {
        const auto id = add_invoice("R-1", client, -10);
        execute("INSERT INTO invoice_rectifications VALUES (" + std::to_string(id) + ", " +
                std::to_string(original) + ")");
        if (!terms.empty()) {
            execute("INSERT INTO invoice_rectification_terms VALUES (" + std::to_string(id) + ", " + terms +
                    ")");
        }
        return id;
    }

    std::int64_t client_of(std::int64_t document) const {
        return std::stoll(
            query_text("SELECT client_id FROM documents WHERE id = " + std::to_string(document)).value());
    }

    // An invoice at 0 % to a client, with the given cause ("" for none).
    std::int64_t untaxed(const std::string& cause) {
        const auto id = add_invoice("F-7", add_client("Client Ltd", "GB123456789"), 100);
        execute("UPDATE documents SET tax_rate = 0, tax_amount = 0, total = 85 WHERE id = " +
                std::to_string(id));
        if (!cause.empty()) {
            execute("INSERT INTO invoice_exemptions VALUES (" + std::to_string(id) + ", '" + cause + "')");
        }
        return id;
    }
};

struct AgencyRule {
    const char* label;
    std::function<std::int64_t(RectifyInvoice&)> arrange;  // returns the document to issue
    const char* message;                                   // part of the refusal
};

class AgencyRuleRefusal : public RectifyInvoice, public ::testing::WithParamInterface<AgencyRule> {};

TEST_P(AgencyRuleRefusal, NamesWhatToFixAndWritesNothing) {
    const AgencyRule& rule = GetParam();
    const std::int64_t id = rule.arrange(*this);
    const auto records = count("invoice_records");
    const auto before = query_text("SELECT group_concat(id || status || number, ',') FROM documents");

    auto refused = issue(id, at(12, 0));
    ASSERT_FALSE(refused) << rule.label << " was issued as " << refused->chain.invoice_type;
    EXPECT_THAT(refused.error(), HasSubstr(rule.message)) << rule.label;
    EXPECT_EQ(count("invoice_records"), records) << rule.label;
    EXPECT_EQ(query_text("SELECT group_concat(id || status || number, ',') FROM documents"), before)
        << rule.label;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AgencyRuleRefusal,
    ::testing::Values(
        AgencyRule{"1118 a substitution without the amounts it replaces",
                   [](RectifyInvoice& invoice) {
                       const auto original = invoice.issued_original();
                       return invoice.rectifying(original, invoice.client_of(original),
                                                 "'R1', 'S', 'Precio mal', NULL, NULL");
                   },
                   "«Base rectificada» y «Cuota rectificada»"},
        AgencyRule{"1118 a substitution with its base but not its tax",
                   [](RectifyInvoice& invoice) {
                       const auto original = invoice.issued_original();
                       return invoice.rectifying(original, invoice.client_of(original),
                                                 "'R1', 'S', 'Precio mal', 100, NULL");
                   },
                   "«Base rectificada» y «Cuota rectificada»"},
        AgencyRule{"1119 a rectification by differences with replaced amounts",
                   [](RectifyInvoice& invoice) {
                       const auto original = invoice.issued_original();
                       return invoice.rectifying(original, invoice.client_of(original),
                                                 "'R1', 'I', 'Precio mal', 100, 21");
                   },
                   "por diferencias no lleva base ni cuota"},
        AgencyRule{"1150 a simplified invoice over 3000 euros",
                   [](RectifyInvoice& invoice) { return invoice.add_invoice("F-9", 0, 3000); }, "400,00 €"},
        AgencyRule{"1189 a rectifying R2 without its recipient",
                   [](RectifyInvoice& invoice) {
                       return invoice.rectifying(invoice.issued_original(), 0,
                                                 "'R2', 'I', 'Concurso del cliente', NULL, NULL");
                   },
                   "Una factura rectificativa R2 identifica al destinatario"},
        AgencyRule{"1189 a rectifying R4 whose client has no tax id",
                   [](RectifyInvoice& invoice) {
                       return invoice.rectifying(invoice.issued_original(), invoice.add_client("Sin NIF", ""),
                                                 "'R4', 'I', 'Descuento', NULL, NULL");
                   },
                   "Una factura rectificativa R4 identifica al destinatario"},
        AgencyRule{"1190 a rectifying R5 naming a recipient",
                   [](RectifyInvoice& invoice) {
                       return invoice.rectifying(invoice.issued_original(true),
                                                 invoice.add_client("Ana", "12345678Z"),
                                                 "'R5', 'I', 'Devolución', NULL, NULL");
                   },
                   "(R5) no identifica al destinatario"},
        AgencyRule{"R5 for an invoice that is not simplified",
                   [](RectifyInvoice& invoice) {
                       const auto original = invoice.issued_original();
                       return invoice.rectifying(original, 0, "'R5', 'I', 'Devolución', NULL, NULL");
                   },
                   "R5 solo rectifica facturas simplificadas"},
        AgencyRule{"R1 for a simplified invoice",
                   [](RectifyInvoice& invoice) {
                       return invoice.rectifying(invoice.issued_original(true), 0,
                                                 "'R1', 'I', 'Devolución', NULL, NULL");
                   },
                   "su rectificativa es de tipo R5"},
        AgencyRule{"a rectification without its reason",
                   [](RectifyInvoice& invoice) {
                       const auto original = invoice.issued_original();
                       return invoice.rectifying(original, invoice.client_of(original),
                                                 "'R1', 'I', '   ', NULL, NULL");
                   },
                   "Falta el «Motivo»"},
        AgencyRule{"an invoice at 0 % without the cause",
                   [](RectifyInvoice& invoice) { return invoice.untaxed(""); }, "«Causa de exención»"}),
    [](const ::testing::TestParamInfo<AgencyRule>& param_info) {
        std::string name;
        for (const char* c = param_info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

struct AcceptedTerms {
    const char* label;
    bool simplified_original;
    bool with_client;
    const char* terms;
    const char* type;
    const char* rectified;  // the snapshot's rectification, without the original's identity
};

class RectifyingTerms : public RectifyInvoice, public ::testing::WithParamInterface<AcceptedTerms> {};

TEST_P(RectifyingTerms, BecomeTheRecordsTypeAndTheSnapshotsRectification) {
    const AcceptedTerms& c = GetParam();
    const auto original = issued_original(c.simplified_original);
    const auto id = rectifying(original, c.with_client ? client_of(original) : 0, c.terms);
    auto issued = issue(id, at(12, 0));
    ASSERT_TRUE(issued) << issued.error();
    EXPECT_EQ(issued->chain.invoice_type, c.type);
    auto rectified = nlohmann::json::parse(issued->snapshot)["rectified"];
    EXPECT_EQ(rectified["number"], "F-1");
    EXPECT_EQ(rectified["issue_date"], "10-03-2025");
    for (const char* key : {"document_id", "issuer_tax_id", "number", "issue_date"}) rectified.erase(key);
    EXPECT_EQ(rectified, nlohmann::json::parse(c.rectified));
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, RectifyingTerms,
    ::testing::Values(
        AcceptedTerms{"R3_by_differences", false, true, "'R3', 'I', ' Concurso del cliente ', NULL, NULL",
                      "R3", R"({"method": "I", "reason": "Concurso del cliente"})"},
        AcceptedTerms{"R4_by_substitution", false, true, "'R4', 'S', 'Precio mal', 100, 21", "R4",
                      R"({"method": "S", "reason": "Precio mal", "base": "100.00", "tax": "21.00"})"},
        AcceptedTerms{"R5_of_a_simplified_invoice", true, false, "'R5', 'I', 'Devolución', NULL, NULL", "R5",
                      R"({"method": "I", "reason": "Devolución"})"},
        AcceptedTerms{"saved_before_terms_were_kept", false, true, "", "R1",
                      R"({"method": "I", "reason": ""})"}),
    [](const ::testing::TestParamInfo<AcceptedTerms>& param_info) {
        return std::string(param_info.param.label);
    });

TEST_F(RectifyInvoice, AnUntaxedInvoiceRecordsItsCauseAndKeepsItOnceIssued) {
    const auto original = issued_original();
    const auto id = untaxed("E2");
    auto issued = issue(id);
    ASSERT_TRUE(issued) << issued.error();
    EXPECT_EQ(issued->chain.invoice_type, "F1");
    EXPECT_EQ(issued->chain.tax_total, "0.00");
    EXPECT_EQ(nlohmann::json::parse(issued->snapshot)["breakdown"]["exemption"], "E2");

    // A taxed invoice records no cause, even one left behind.
    const auto taxed = add_invoice("F-8", add_client("Ana", "12345678Z"));
    execute("INSERT INTO invoice_exemptions VALUES (" + std::to_string(taxed) + ", 'E1')");
    auto taxed_record = issue(taxed, at(12, 1));
    ASSERT_TRUE(taxed_record) << taxed_record.error();
    EXPECT_TRUE(nlohmann::json::parse(taxed_record->snapshot)["breakdown"]["exemption"].is_null());

    // The cause and the terms an invoice was issued with stay as they are.
    const auto rectifying_id =
        rectifying(original, client_of(original), "'R1', 'I', 'Precio mal', NULL, NULL");
    ASSERT_TRUE(issue(rectifying_id, at(12, 2)));
    const std::string doc = std::to_string(id);
    const std::string rect = std::to_string(rectifying_id);
    for (const std::string& change :
         {"UPDATE invoice_exemptions SET cause = 'E1' WHERE document_id = " + doc,
          "DELETE FROM invoice_exemptions WHERE document_id = " + doc,
          "INSERT INTO invoice_exemptions VALUES (" + std::to_string(original) + ", 'E1')",
          "UPDATE invoice_rectification_terms SET reason = 'Otro' WHERE document_id = " + rect,
          "DELETE FROM invoice_rectification_terms WHERE document_id = " + rect,
          "INSERT INTO invoice_rectification_terms VALUES (" + std::to_string(original) +
              ", 'R1', 'I', 'x', NULL, NULL)"}) {
        SCOPED_TRACE(change);
        auto db = connect();
        char* message = nullptr;
        EXPECT_NE(sqlite3_exec(db.get(), change.c_str(), nullptr, nullptr, &message), SQLITE_OK);
        EXPECT_THAT(message ? std::string(message) : std::string(),
                    HasSubstr("Una factura emitida no se puede"));
        sqlite3_free(message);
    }
    EXPECT_EQ(query_text("SELECT cause FROM invoice_exemptions WHERE document_id = " + doc), "E2");
    EXPECT_EQ(query_text("SELECT reason FROM invoice_rectification_terms"), "Precio mal");
}

}  // namespace
}  // namespace tallio::testing
