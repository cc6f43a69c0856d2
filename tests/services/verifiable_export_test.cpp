// Exports of invoice records, validated against the tax agency's published schema
// (tests/fixtures/agency/: SuministroLR.xsd, SuministroInformacion.xsd and the XML signature schema
// they import).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "agency_schema.hpp"
#include "services/about/system_identity.hpp"
#include "services/verifiable/export_records.hpp"
#include "services/verifiable/issuing.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using services::verifiable::export_invoice_records;
using ::testing::HasSubstr;

constexpr const char* kInstallation = "6f1c2d3e-4b5a-4c7d-8e9f-0a1b2c3d4e5f";

class ExportRecords : public VerifiableTest {
protected:
    sqlite3* db() { return database_.connection().value(); }
    std::string out(const std::string& name) const { return (temp_.path() / "out" / name).string(); }
    Result<services::verifiable::ExportedFiles> export_period(const char* from, const char* to,
                                                              const std::string& path) {
        return export_invoice_records(db(), from, to, path, services::about::system_identity(kInstallation));
    }
};

TEST_F(ExportRecords, AChainWithEveryKindOfRecordIsValidAgainstTheAgencysSchema) {
    const auto spanish = add_client("García & Hijos <Diseño>", "12345678Z");
    const auto foreign = add_client("Client Ltd", "GB123456789");
    const auto first = add_invoice("F-1", spanish, 100);
    const auto second = add_invoice("F-2", foreign, 50);
    const auto counter = add_invoice("F-3", 0, 20);
    const auto rectifying = add_invoice("R-1", spanish, -10);
    execute("UPDATE documents SET tax_rate = 0, tax_amount = 0 WHERE id = " + std::to_string(counter));
    execute("INSERT INTO invoice_exemptions VALUES (" + std::to_string(counter) + ", 'N1')");
    execute("INSERT INTO invoice_rectifications VALUES (" + std::to_string(rectifying) + ", " +
            std::to_string(first) + ")");
    int minute = 0;
    for (auto id : {first, second, counter})
        ASSERT_TRUE(services::verifiable::issue_invoice(db(), id, at(12, ++minute),
                                                        tallio::testing::no_certificate()));
    ASSERT_TRUE(services::verifiable::cancel_invoice(db(), second, at(12, ++minute),
                                                     tallio::testing::no_certificate()));
    ASSERT_TRUE(services::verifiable::issue_invoice(db(), rectifying, at(12, ++minute),
                                                    tallio::testing::no_certificate()));

    auto exported = export_period("2025-03-10", "2025-03-10", out("registros.xml"));
    ASSERT_TRUE(exported) << exported.error();
    EXPECT_EQ(exported->records, 5u);
    ASSERT_EQ(exported->files,
              (std::vector<std::string>{out("registros.xml"), out("registros-cadena.json")}));
    const std::string xml = read_file(out("registros.xml"));

    EXPECT_EQ(schema_errors(xml), "");
    // Every record names the program and its producer as the build sets them, and this installation;
    // never the issuer (B12345674) as the program's producer.
    const auto& build = services::about::build_identity();
    const std::string system = "<sf:SistemaInformatico><sf:NombreRazon>" + std::string(build.producer_name) +
                               "</sf:NombreRazon><sf:NIF>" + std::string(build.producer_tax_id) +
                               "</sf:NIF><sf:NombreSistemaInformatico>" + std::string(build.system_name) +
                               "</sf:NombreSistemaInformatico><sf:IdSistemaInformatico>" +
                               std::string(build.system_id) + "</sf:IdSistemaInformatico><sf:Version>" +
                               std::string(build.version) + "</sf:Version><sf:NumeroInstalacion>" +
                               kInstallation + "</sf:NumeroInstalacion>";
    std::size_t systems = 0;
    for (auto at = xml.find(system); at != std::string::npos; at = xml.find(system, at + 1)) ++systems;
    EXPECT_EQ(systems, 5u) << xml;
    EXPECT_NE(build.producer_tax_id, "B12345674");

    // Beside the messages, never inside them: where the chain ends now.
    const auto last = query_text("SELECT hash FROM invoice_records ORDER BY id DESC LIMIT 1").value_or("?");
    EXPECT_EQ(nlohmann::ordered_json::parse(read_file(out("registros-cadena.json"))),
              nlohmann::ordered_json::parse(R"({"chains": [{"issuer_tax_id": "B12345674", "last_record":
                  {"records": 5, "number": "R-1", "hash": ")" +
                                            last + R"("}}]})"));
    for (const char* part :
         {"<sf:PrimerRegistro>S</sf:PrimerRegistro>", "<sf:TipoFactura>F2</sf:TipoFactura>",
          "<sf:TipoFactura>R1</sf:TipoFactura>", "<sf:NumSerieFacturaAnulada>F-2<",
          "<sf:IDType>02</sf:IDType>", "García &amp; Hijos &lt;Diseño&gt;",
          "<sf:CalificacionOperacion>N1</sf:CalificacionOperacion>",
          "<sf:ImporteTotal>121.00</sf:ImporteTotal>"}) {
        EXPECT_THAT(xml, HasSubstr(part));
    }
    // The schema itself refuses a record that breaks it: the check above can fail.
    std::string broken = xml;
    broken.replace(broken.find("<sf:TipoHuella>01"), 17, "<sf:TipoHuella>02");
    EXPECT_THAT(schema_errors(broken), HasSubstr("TipoHuella"));
}

TEST_F(ExportRecords, RectificationTermsAndExemptionCausesAreValidAgainstTheAgencysSchema) {
    const auto client = add_client("Ana García", "12345678Z");
    const auto full = add_invoice("F-1", client, 100);
    const auto simplified = add_invoice("F-2", 0, 50);
    const auto exported_goods = add_invoice("F-3", client, 80);
    const auto abroad = add_invoice("F-4", client, 60);
    const auto substitution = add_invoice("R-1", client, 90);
    const auto simplified_refund = add_invoice("R-2", 0, -5);
    execute("UPDATE documents SET tax_rate = 0, tax_amount = 0 WHERE id IN (" +
            std::to_string(exported_goods) + ", " + std::to_string(abroad) +
            ");"
            "INSERT INTO invoice_exemptions VALUES (" +
            std::to_string(exported_goods) + ", 'E2'), (" + std::to_string(abroad) +
            ", 'N2');"
            "INSERT INTO invoice_rectifications VALUES (" +
            std::to_string(substitution) + ", " + std::to_string(full) + "), (" +
            std::to_string(simplified_refund) + ", " + std::to_string(simplified) +
            ");"
            "INSERT INTO invoice_rectification_terms VALUES (" +
            std::to_string(substitution) + ", 'R4', 'S', 'Precio mal', 100, 21), (" +
            std::to_string(simplified_refund) + ", 'R5', 'I', 'Devolución', NULL, NULL)");
    int minute = 0;
    for (auto id : {full, simplified, exported_goods, abroad, substitution, simplified_refund}) {
        auto issued = services::verifiable::issue_invoice(db(), id, at(12, ++minute),
                                                          tallio::testing::no_certificate());
        ASSERT_TRUE(issued) << issued.error();
    }

    auto exported = export_period("2025-03-10", "2025-03-10", out("registros.xml"));
    ASSERT_TRUE(exported) << exported.error();
    const std::string xml = read_file(out("registros.xml"));
    EXPECT_EQ(schema_errors(xml), "");
    for (const char* part :
         {"<sf:TipoFactura>R4</sf:TipoFactura><sf:TipoRectificativa>S</sf:TipoRectificativa>",
          "</sf:FacturasRectificadas><sf:ImporteRectificacion><sf:BaseRectificada>100.00</sf:BaseRectificada>"
          "<sf:CuotaRectificada>21.00</sf:CuotaRectificada></sf:ImporteRectificacion>",
          "<sf:TipoFactura>R5</sf:TipoFactura><sf:TipoRectificativa>I</sf:TipoRectificativa>",
          "<sf:ClaveRegimen>02</sf:ClaveRegimen><sf:OperacionExenta>E2</sf:OperacionExenta>"
          "<sf:BaseImponibleOimporteNoSujeto>80.00<",
          "<sf:ClaveRegimen>01</sf:ClaveRegimen><sf:CalificacionOperacion>N2</sf:CalificacionOperacion>"}) {
        EXPECT_THAT(xml, HasSubstr(part));
    }
    // Only the substitution carries the amounts it replaces, and the R5 names no recipient.
    const auto first_block = xml.find("<sf:ImporteRectificacion>");
    EXPECT_EQ(xml.find("<sf:ImporteRectificacion>", first_block + 1), std::string::npos);
    const auto r5 = xml.find("<sf:TipoFactura>R5");
    EXPECT_EQ(xml.find("Destinatarios", r5), std::string::npos);
}

TEST_F(ExportRecords, APeriodIsChosenByTheDayTheRecordsWereMadeAndLargeOnesSplitIntoFilesOf1000) {
    const auto client = add_client("Ana", "12345678Z");
    ASSERT_TRUE(services::verifiable::issue_invoice(db(), add_invoice("F-1", client), at(12, 0),
                                                    tallio::testing::no_certificate()));

    auto before = export_period("2025-03-01", "2025-03-09", out("marzo.xml"));
    ASSERT_TRUE(before) << before.error();
    EXPECT_EQ(before->records, 0u);
    EXPECT_TRUE(before->files.empty());
    EXPECT_FALSE(fs::exists(out("marzo.xml")));
    EXPECT_FALSE(fs::exists(out("marzo-cadena.json")));

    // 1001 more records, issued through a connection that does not wait for the disk.
    auto fast = connect();
    const std::string more =
        "PRAGMA synchronous = OFF; BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 1002) "
        "INSERT INTO documents (type, number, client_id, issue_date, currency_symbol, tax_name, tax_rate, "
        "subtotal, tax_amount, total) SELECT 'invoice', 'F-' || i, " +
        std::to_string(client) +
        ", '2025-03-10', '€', 'IVA', 21, 100, 21, 121 FROM n;"
        "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
        "SELECT id, 0, 'Línea', 1, 100, 100 FROM documents WHERE number <> 'F-1'; COMMIT;";
    ASSERT_EQ(sqlite3_exec(fast.get(), more.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (std::int64_t id = 2; id <= 1002; ++id) {
        auto issued =
            services::verifiable::issue_invoice(fast.get(), id, at(12, 1), tallio::testing::no_certificate());
        ASSERT_TRUE(issued) << issued.error();
    }
    auto all = export_period("2025-03-01", "2025-03-31", out("marzo.xml"));
    ASSERT_TRUE(all) << all.error();
    EXPECT_EQ(all->records, 1002u);
    ASSERT_EQ(all->files,
              (std::vector<std::string>{out("marzo.xml"), out("marzo-2.xml"), out("marzo-cadena.json")}));
    EXPECT_EQ(schema_errors(read_file(out("marzo-2.xml"))), "");
    EXPECT_THAT(read_file(out("marzo-2.xml")), HasSubstr("<sf:NumSerieFactura>F-1001</sf:NumSerieFactura>"));

    for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{
             {"2025-3-1", "2025-03-31"}, {"2025-03-01", "2025-02-30"}, {"2025-03-31", "2025-03-01"}}) {
        EXPECT_FALSE(export_period(from, to, out("x.xml"))) << from << " " << to;
    }
}

}  // namespace
}  // namespace tallio::testing
