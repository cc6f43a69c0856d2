#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "einvoice_fixture.hpp"
#include "services/einvoice/einvoice_commands.hpp"

namespace tallio::testing {
namespace {

using ::testing::HasSubstr;
using EinvoiceJson = nlohmann::ordered_json;

class ExportEinvoice : public EinvoiceTest {
protected:
    Result<EinvoiceJson> call(const nlohmann::json& args) {
        const Reply reply = services::einvoice::export_einvoice_command(database_, args);
        if (!reply) return reply.failure();
        return EinvoiceJson::parse(reply.value().text);
    }
};

TEST_F(ExportEinvoice, WritesTheIssuedInvoiceWhereAskedAndAnswersWhatItWrote) {
    Draft draft;
    draft.client_id = client("García Diseño", "12345678Z", "Gran Vía 1\n28013 Madrid");
    const auto id = invoice(draft);
    issue(id);
    const auto path = temp_.path() / "salida" / "F-1.xml";
    auto written = call({{"documentId", id}, {"format", "ubl"}, {"path", path.string()}});
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written.value(),
              (EinvoiceJson{{"format", "ubl"}, {"path", path.string()}, {"document", "Invoice"}}));
    EXPECT_EQ(xpath(read_file(path), "/inv:Invoice/cbc:ID"), "F-1");
}

TEST_F(ExportEinvoice, RefusesWithoutWritingAnything) {
    Draft draft;
    draft.client_id = client("Sin Dirección", "12345678Z", "");
    const auto id = invoice(draft);
    issue(id);
    const auto path = temp_.path() / "F-1.xml";
    const struct {
        nlohmann::json args;
        const char* refusal;
    } cases[] = {
        {{{"documentId", id}, {"format", "ubl"}, {"path", path.string()}},
         "No se puede exportar la factura electrónica:\nDirección del cliente: falta."},
        {{{"documentId", id}, {"format", "pdf"}, {"path", path.string()}}, "format must be \"ubl\""},
        {{{"documentId", id + 100}, {"format", "ubl"}, {"path", path.string()}}, "La factura no existe"},
        {{{"documentId", id}, {"path", path.string()}},
         "invalid args `format` for command `export_einvoice`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        auto refused = call(c.args);
        ASSERT_FALSE(refused);
        EXPECT_THAT(refused.error(), HasSubstr(c.refusal));
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
}  // namespace tallio::testing
