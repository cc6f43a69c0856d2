#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "einvoice_fixture.hpp"
#include "services/einvoice/ubl_invoice.hpp"

namespace tallio::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kMadrid = "Calle de Alcalá 10\n28014 Madrid";
constexpr const char* kTricky = "Ñandú & <Hermanos> \"Pérez\" 'Él' S.L.";

// One invoice of the table: how it is made, and what its export gives: a document of the expected
// kind with the expected values at some paths, or a refusal naming the field.
struct UblCase {
    const char* name;
    std::function<std::int64_t(EinvoiceTest&)> make;
    const char* refusal = "";                                 // part of the refusal; empty when it is written
    std::vector<std::pair<const char*, std::string>> expect;  // XPath → text
};

std::int64_t issued(EinvoiceTest& t, EinvoiceTest::Draft draft, const char* cause = nullptr) {
    if (!draft.client_id) draft.client_id = t.client("García Diseño", "12345678Z", kMadrid);
    const auto id = t.invoice(draft);
    if (cause) t.exempt(id, cause);
    t.issue(id);
    return id;
}

std::int64_t foreign(EinvoiceTest& t, const char* tax_id, const char* address, const char* cause) {
    EinvoiceTest::Draft draft;
    draft.rate = 0;
    draft.client_id = t.client("Client Étranger", tax_id, address);
    return issued(t, draft, cause);
}

std::int64_t rectifying(EinvoiceTest& t, double price, const char* method) {
    const auto original = issued(t, {});
    EinvoiceTest::Draft draft;
    draft.number = "R-1";
    draft.qty = 1;
    draft.price = price;
    draft.client_id = std::stoll(
        t.query_text("SELECT client_id FROM documents WHERE id = " + std::to_string(original)).value());
    const auto id = t.invoice(draft);
    t.rectifies(id, original, method, "Precio mal aplicado");
    t.issue(id);
    return id;
}

const std::vector<UblCase>& ubl_cases() {
    static const std::vector<UblCase> cases = {
        {"OneRate",
         [](EinvoiceTest& t) { return issued(t, {}); },
         "",
         {{"/inv:Invoice/cbc:InvoiceTypeCode", "380"},
          {"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "S"},
          {"//cac:TaxSubtotal/cbc:TaxAmount", "105.00"},
          {"//cac:LegalMonetaryTotal/cbc:PayableAmount", "605.00"},
          {"//cac:AccountingCustomerParty//cac:PartyTaxScheme/cbc:CompanyID", "ES12345678Z"},
          {"//cac:AccountingSupplierParty//cbc:EndpointID/@schemeID", "9920"},
          {"//cac:AccountingSupplierParty//cbc:CityName", "Madrid"},
          {"//cac:AccountingSupplierParty//cbc:CountrySubentity", "Madrid"},
          {"//cac:PayeeFinancialAccount/cbc:ID", "ES9121000418450200051332"},
          {"/inv:Invoice/cbc:DueDate", "2025-04-09"},
          {"//cac:AdditionalDocumentReference//cbc:URI",
           "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/"
           "ValidarQRNoVerifactu?nif=B12345674&numserie=F-1&"
           "fecha=10-03-2025&importe=605.00"}}},
        {"ExemptE1",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.rate = 0;
             return issued(t, draft, "E1");
         },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "E"},
          {"//cac:TaxSubtotal//cbc:TaxExemptionReason",
           "Exenta por el artículo 20 de la Ley 37/1992 del IVA"},
          {"//cac:ClassifiedTaxCategory/cbc:Percent", "0"}}},
        {"Withholding",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.irpf = 15;
             return issued(t, draft);
         },
         "",
         {{"//cac:WithholdingTaxTotal/cbc:TaxAmount", "75.00"},
          {"//cac:LegalMonetaryTotal/cbc:PayableAmount", "605.00"},
          {"/inv:Invoice/cbc:Note",
           "Retención del IRPF (15 %) sobre 500,00 €: 75,00 €. Total a pagar tras la retención: 530,00 €."}}},
        {"RectifyingByDifferencesIsACreditNote",
         [](EinvoiceTest& t) { return rectifying(t, -100, "I"); },
         "",
         {{"/cn:CreditNote/cbc:CreditNoteTypeCode", "381"},
          {"//cac:BillingReference/cac:InvoiceDocumentReference/cbc:ID", "F-1"},
          {"//cac:BillingReference/cac:InvoiceDocumentReference/cbc:IssueDate", "2025-03-10"},
          {"//cac:CreditNoteLine/cbc:CreditedQuantity", "1"},
          {"//cac:CreditNoteLine/cac:Price/cbc:PriceAmount", "100"},
          {"//cac:LegalMonetaryTotal/cbc:PayableAmount", "121.00"},
          {"/cn:CreditNote/cbc:Note",
           "Rectifica la factura F-1 de 10/03/2025. Motivo: Precio mal aplicado"}}},
        {"RectifyingBySubstitutionIsACorrectedInvoice",
         [](EinvoiceTest& t) { return rectifying(t, 450, "S"); },
         "",
         {{"/inv:Invoice/cbc:InvoiceTypeCode", "380"},
          {"//cac:BillingReference/cac:InvoiceDocumentReference/cbc:ID", "F-1"},
          {"//cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount", "544.50"}}},
        {"ReverseChargeToAnEuBusiness",
         [](EinvoiceTest& t) { return foreign(t, "FR40303265045", "12 rue de Rivoli\n75001 Paris", "N2"); },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "AE"},
          {"//cac:AccountingCustomerParty//cac:Country/cbc:IdentificationCode", "FR"},
          {"//cac:AccountingCustomerParty//cbc:EndpointID/@schemeID", "9957"}}},
        {"ExportOutsideTheEu",
         [](EinvoiceTest& t) { return foreign(t, "GB123456789", "1 High Street\nLondon SW1A 1AA", "E2"); },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "G"},
          {"//cac:TaxSubtotal//cbc:TaxExemptionReasonCode", "VATEX-EU-G"}}},
        {"IntraCommunitySupply",
         [](EinvoiceTest& t) { return foreign(t, "DE123456789", "Unter den Linden 1\n10117 Berlin", "E5"); },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "K"},
          {"//cac:Delivery/cbc:ActualDeliveryDate", "2025-03-10"},
          {"//cac:Delivery//cbc:IdentificationCode", "DE"}}},
        {"NotSubjectNamesNoVatNumber",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.rate = 0;
             return issued(t, draft, "N1");
         },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "O"},
          {"count(//cac:PartyTaxScheme)", "0"},
          {"//cac:AccountingCustomerParty//cac:PartyLegalEntity/cbc:CompanyID", "12345678Z"}}},
        {"CanaryIslandsIgic",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.tax_name = "IGIC";
             draft.rate = 7;
             return issued(t, draft);
         },
         "",
         {{"//cac:TaxSubtotal/cac:TaxCategory/cbc:ID", "L"}, {"//cac:TaxSubtotal/cbc:TaxAmount", "35.00"}}},
        {"LongNotesAndMarkupInEveryText",
         [](EinvoiceTest& t) {
             t.bind("UPDATE company_settings SET company_name = ?1, address = ?2, email = ?3 WHERE id = 1",
                    {std::string(kTricky), std::string("Plaza <Mayor> & Cía, 1\n28013 Madrid"),
                     std::string("a&b@acme.example")});
             EinvoiceTest::Draft draft;
             draft.client_id =
                 t.client(kTricky, "B12345674", "Calle «Ñ» & <2>\n08001 Barcelona", "c&d@x.example");
             draft.concept_text = std::string("Diseño <web> & \"app\"\nSegunda línea ñ");
             draft.notes = std::string(4000, 'x') + " & <fin> áéíóú";
             return issued(t, draft);
         },
         "",
         {{"//cac:AccountingSupplierParty//cbc:RegistrationName", kTricky},
          {"//cac:AccountingCustomerParty//cbc:StreetName", "Calle «Ñ» & <2>"},
          {"//cac:InvoiceLine/cac:Item/cbc:Name", "Diseño <web> & \"app\""},
          {"string-length(/inv:Invoice/cbc:Note) > 4000", "true"}}},
        {"IssuedWithoutRecords",
         [](EinvoiceTest& t) {
             t.execute("UPDATE verifiable_settings SET enabled = 0 WHERE id = 1");
             EinvoiceTest::Draft draft;
             draft.client_id = t.client("García Diseño", "12345678Z", kMadrid);
             const auto id = t.invoice(draft);
             t.execute("UPDATE documents SET status = 'sent' WHERE id = " + std::to_string(id));
             return id;
         },
         "",
         {{"count(//cac:AdditionalDocumentReference)", "0"}, {"/inv:Invoice/cbc:ID", "F-1"}}},
        {"BuyerWithoutTaxId",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.client_id = t.client("Consumidor", "", kMadrid);
             draft.qty = 1;
             draft.price = 100;
             return issued(t, draft);
         },
         "NIF del cliente: falta",
         {}},
        {"BuyerWithoutAddress",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.client_id = t.client("García Diseño", "12345678Z", "  ");
             return issued(t, draft);
         },
         "Dirección del cliente: falta.",
         {}},
        {"ForeignIdWithoutCountry",
         [](EinvoiceTest& t) { return foreign(t, "BR1234567890", "Avenida Paulista 1\nSão Paulo", "N2"); },
         "no es un NIF español ni un número de IVA europeo",
         {}},
        {"ZeroRateWithoutReason",
         [](EinvoiceTest& t) {
             t.execute("UPDATE verifiable_settings SET enabled = 0 WHERE id = 1");
             EinvoiceTest::Draft draft;
             draft.rate = 0;
             draft.client_id = t.client("García Diseño", "12345678Z", kMadrid);
             const auto id = t.invoice(draft);
             t.execute("UPDATE documents SET status = 'sent' WHERE id = " + std::to_string(id));
             return id;
         },
         "Causa de exención",
         {}},
        {"CompanyWithoutAddress",
         [](EinvoiceTest& t) {
             t.execute("UPDATE company_settings SET address = NULL WHERE id = 1");
             return issued(t, {});
         },
         "Dirección de la empresa (Configuración): falta.",
         {}},
        {"NoDueDateNorTerms",
         [](EinvoiceTest& t) {
             t.execute("UPDATE payment_details SET payment_terms = NULL WHERE id = 1");
             EinvoiceTest::Draft draft;
             draft.due_date.reset();
             return issued(t, draft);
         },
         "Vencimiento: falta",
         {}},
        {"Draft",
         [](EinvoiceTest& t) {
             EinvoiceTest::Draft draft;
             draft.client_id = t.client("García Diseño", "12345678Z", kMadrid);
             return t.invoice(draft);
         },
         "Solo se exporta una factura emitida",
         {}},
    };
    return cases;
}

class UblTable : public EinvoiceTest, public ::testing::WithParamInterface<UblCase> {};

// Every case of the table is written or refused as it says; each written document is also saved
// where TALLIO_EINVOICE_SAMPLES names, for the schema and schematron stage (tests/einvoice).
TEST_P(UblTable, WritesOrRefusesByField) {
    const UblCase& c = GetParam();
    const std::int64_t id = c.make(*this);
    services::einvoice::IssuedInvoice holder;
    auto model = model_of(id, holder);
    Result<std::string> xml =
        model ? services::einvoice::ubl_xml(model.value()) : Result<std::string>(model.failure());
    if (*c.refusal) {
        ASSERT_FALSE(xml) << "written, though it should be refused";
        EXPECT_THAT(xml.error(), HasSubstr(c.refusal));
        return;
    }
    ASSERT_TRUE(xml) << xml.error();
    for (const auto& [path, expected] : c.expect) {
        EXPECT_EQ(xpath(xml.value(), path), expected) << path;
    }
    if (const char* folder = std::getenv("TALLIO_EINVOICE_SAMPLES")) {
        std::filesystem::create_directories(folder);
        std::ofstream(std::filesystem::path(folder) / (std::string(c.name) + ".xml"), std::ios::binary)
            << xml.value();
    }
}

INSTANTIATE_TEST_SUITE_P(Invoices, UblTable, ::testing::ValuesIn(ubl_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tallio::testing
