#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixture.hpp"
#include "services/expenses/einvoice_commands.hpp"
#include "services/expenses/einvoice_reader.hpp"
#include "store/database_open.hpp"

namespace tallio::testing {
namespace {

using services::expenses::EinvoiceFormat;
using services::expenses::read_einvoice;

const fs::path kFixtures = TALLIO_EINVOICE_FIXTURES;

std::string fixture(const std::string& name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(EinvoiceReader, ReadsAUblAndAFacturaeInvoiceIntoWhatAnExpenseHolds) {
    const auto ubl = read_einvoice(fixture("ubl-invoice.xml"));
    ASSERT_TRUE(ubl) << ubl.error();
    EXPECT_EQ(ubl->format, EinvoiceFormat::ubl);
    EXPECT_EQ(ubl->number, "PN-2026-0042");
    EXPECT_EQ(ubl->issue_date, "2026-03-02");
    EXPECT_EQ(ubl->currency, "EUR");
    EXPECT_EQ(ubl->seller.name, "Papelería Núñez S.L.");
    EXPECT_EQ(ubl->seller.tax_id, "B12345674");
    EXPECT_EQ(ubl->seller.address, "Calle Mayor 7\n28013 Madrid");
    EXPECT_EQ(ubl->seller.email, "facturas@papeleria-nunez.example");
    ASSERT_EQ(ubl->taxes.size(), 2u);
    EXPECT_EQ(ubl->taxes[0].base_cents, 10000);
    EXPECT_EQ(ubl->taxes[0].rate, 21);
    EXPECT_EQ(ubl->taxes[0].vat_cents, 2100);
    EXPECT_EQ(ubl->taxes[1].base_cents, 5000);
    EXPECT_EQ(ubl->taxes[1].rate, 10);
    EXPECT_EQ(ubl->taxes[1].vat_cents, 500);
    EXPECT_EQ(ubl->withholding_cents, 0);
    EXPECT_EQ(ubl->total_cents, 17600);

    const auto facturae = read_einvoice(fixture("facturae-invoice.xml"));
    ASSERT_TRUE(facturae) << facturae.error();
    EXPECT_EQ(facturae->format, EinvoiceFormat::facturae);
    EXPECT_EQ(facturae->number, "A2026-017");
    EXPECT_EQ(facturae->issue_date, "2026-02-27");
    EXPECT_EQ(facturae->seller.name, "Laura Gómez Ruiz");
    EXPECT_EQ(facturae->seller.tax_id, "12345678Z");
    EXPECT_EQ(facturae->seller.address, "Avenida del Puerto 12, 3.º B\n46021 Valencia");
    EXPECT_EQ(facturae->seller.email, "laura.gomez@example.es");
    ASSERT_EQ(facturae->taxes.size(), 1u);
    EXPECT_EQ(facturae->taxes[0].base_cents, 80000);
    EXPECT_EQ(facturae->taxes[0].vat_cents, 16800);
    EXPECT_EQ(facturae->withholding_rate, 15);
    EXPECT_EQ(facturae->withholding_cents, 12000);
    EXPECT_EQ(facturae->total_cents, 84800);
}

TEST(EinvoiceReader, RefusesWhatItCannotReadNamingWhatIsWrong) {
    const std::string ubl = fixture("ubl-invoice.xml");
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = ubl;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // the start of the message
    } cases[] = {
        {"not XML", fixture("not-xml.xml"), "the file is not well-formed XML: "},
        {"cut short", fixture("ubl-cut-short.xml"), "the file is not well-formed XML: "},
        {"empty", "", "the file is not well-formed XML"},
        {"entities", fixture("entities.xml"), "the file declares a document type (DTD) or entities"},
        {"an order", fixture("ubl-order.xml"),
         "the file is not a UBL 2.1 invoice or a Facturae 3.2 file (its root element is Order in "
         "urn:oasis:names:specification:ubl:schema:xsd:Order-2)"},
        {"no seller tax id", fixture("ubl-no-seller-tax-id.xml"),
         "the invoice does not give the seller's tax id"},
        {"UBL wrong total", fixture("ubl-wrong-total.xml"),
         "the totals do not add up: the total with VAT is 177.00 but the bases and the VAT give 176.00"},
        {"Facturae wrong total", fixture("facturae-wrong-total.xml"),
         "the totals do not add up: the invoice total is 848.01 but the base, the VAT and the withholding "
         "give "
         "848.00"},
        {"a base off",
         replaced("<cbc:TaxableAmount currencyID=\"EUR\">50.00",
                  "<cbc:TaxableAmount currencyID=\"EUR\">50.10"),
         "the totals do not add up: the total without VAT is 150.00 but the VAT breakdown's bases give "
         "150.10"},
        {"no number", replaced("<cbc:ID>PN-2026-0042</cbc:ID>", ""), "the invoice has no number"},
        {"bad date", replaced("2026-03-02</cbc:IssueDate>", "02/03/2026</cbc:IssueDate>"),
         "the invoice's issue date is missing or not a date: 02/03/2026"},
        {"bad amount", replaced(">21.00</cbc:TaxAmount>", ">21,00</cbc:TaxAmount>"),
         "the invoice's VAT amount of a VAT rate is not an amount: 21,00"},
        {"bad rate", replaced("<cbc:Percent>21</cbc:Percent>", "<cbc:Percent>121</cbc:Percent>"),
         "the invoice's VAT rate is not a percentage: 121"},
    };
    for (const auto& each : cases) {
        const auto read = read_einvoice(each.bytes);
        ASSERT_FALSE(read) << each.name;
        EXPECT_TRUE(read.error().starts_with(each.refusal)) << each.name << ": " << read.error();
    }
}

class EinvoiceCommand : public ServicesTest {
protected:
    void SetUp() override {
        fs::create_directories(config_dir());
        auto opened = store::open_database(database_path(), store::app_migrations().at("sqlite:app_data.db"));
        ASSERT_TRUE(opened) << opened.error();
    }
};

TEST_F(EinvoiceCommand, MatchesTheSellerToASupplierByTaxIdAndKeepsAFacturaeFileAsTheReceipt) {
    execute(
        "INSERT INTO suppliers (id, name, tax_id) VALUES (4, 'Otra', 'A00000000'), (5, 'Núñez', "
        "'es-b12345674')");
    const auto ubl = services::expenses::read_einvoice_command(
        database_, {{"sourcePath", (kFixtures / "ubl-invoice.xml").string()}});
    ASSERT_TRUE(ubl) << ubl.error();
    const auto answer = nlohmann::json::parse(ubl->text);
    EXPECT_EQ(answer["supplier_id"], 5);
    EXPECT_EQ(answer["format"], "ubl");
    EXPECT_EQ(answer["keep_as_receipt"], false);
    EXPECT_EQ(answer["taxes"].size(), 2u);

    const auto facturae = services::expenses::read_einvoice_command(
        database_, {{"sourcePath", (kFixtures / "facturae-invoice.xml").string()}});
    ASSERT_TRUE(facturae) << facturae.error();
    const auto read = nlohmann::json::parse(facturae->text);
    EXPECT_EQ(read["supplier_id"], nullptr);
    EXPECT_EQ(read["seller"]["name"], "Laura Gómez Ruiz");
    EXPECT_EQ(read["keep_as_receipt"], true);

    const auto wrong = services::expenses::read_einvoice_command(
        database_, {{"sourcePath", (kFixtures / "facturae-wrong-total.xml").string()}});
    ASSERT_FALSE(wrong);
    EXPECT_TRUE(wrong.error().starts_with("facturae-wrong-total.xml: the totals do not add up"))
        << wrong.error();
    EXPECT_EQ(query_text("SELECT count(*) FROM suppliers"), "2");
}

}  // namespace
}  // namespace tallio::testing
