#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/about/system_identity.hpp"
#include "services/verifiable/agency_client.hpp"
#include "services/verifiable/issuing.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {

// Records sent to the tax agency: registration on, records kept in 'send' mode.
class SendTest : public VerifiableTest {
protected:
    void SetUp() override {
        VerifiableTest::SetUp();
        execute("UPDATE record_mode SET mode = 'send', environment = 'test' WHERE id = 1");
    }

    // Issues a new invoice numbered `number`; returns its record's id.
    std::int64_t issue(const std::string& number) const {
        const std::int64_t document = add_invoice(number);
        auto db = connect();
        auto record = services::verifiable::issue_invoice(db.get(), document, at(12, 0),
                                                          tallio::testing::no_certificate());
        EXPECT_TRUE(record) << (record ? "" : record.error());
        return record ? record->chain.id : 0;
    }

    static services::about::SystemIdentity system() { return services::about::system_identity("1"); }
};

// A transport that answers from a list and keeps every request.
class ScriptedTransport final : public services::verifiable::AgencyTransport {
public:
    // An answer, or (with `error`) a send that got none.
    void then(long status, std::string body) { replies_.push_back({status, std::move(body), {}}); }
    void then_fail(std::string error) { replies_.push_back({0, {}, std::move(error)}); }

    Result<services::verifiable::HttpReply> post(std::string_view body) override {
        requests.emplace_back(body);
        if (replies_.empty()) return fail("no answer scripted");
        const Reply reply = replies_.front();
        replies_.pop_front();
        if (after) after(requests.size());
        if (!reply.error.empty()) return fail(reply.error);
        return services::verifiable::HttpReply{reply.status, reply.body};
    }

    std::vector<std::string> requests;
    // Called after each request with how many were made.
    std::function<void(std::size_t)> after;

private:
    struct Reply {
        long status;
        std::string body;
        std::string error;
    };
    std::deque<Reply> replies_;
};

// Lends a transport that outlives the sender's turns.
class BorrowedTransport final : public services::verifiable::AgencyTransport {
public:
    explicit BorrowedTransport(services::verifiable::AgencyTransport& to) : to_(to) {}
    Result<services::verifiable::HttpReply> post(std::string_view body) override { return to_.post(body); }

private:
    services::verifiable::AgencyTransport& to_;
};

// An answer as the agency writes it: `lines` are (number, state, code) for issuer B12345674 on 10-03-2025.
struct LineSpec {
    std::string number;
    std::string state;
    int code = 0;
};

inline std::string agency_answer_xml(const std::string& status, const std::vector<LineSpec>& lines,
                                     int wait = 60, const std::string& csv = "A-CSV0001") {
    const std::string ws =
        "https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/tike/"
        "cont/ws/";
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
        "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>"
        "<tikR:RespuestaRegFactuSistemaFacturacion xmlns:tikR=\"" +
        ws + "RespuestaSuministro.xsd\" xmlns:tik=\"" + ws + "SuministroInformacion.xsd\">";
    if (!csv.empty()) xml += "<tikR:CSV>" + csv + "</tikR:CSV>";
    xml += "<tikR:TiempoEsperaEnvio>" + std::to_string(wait) + "</tikR:TiempoEsperaEnvio><tikR:EstadoEnvio>" +
           status + "</tikR:EstadoEnvio>";
    for (const LineSpec& line : lines) {
        xml +=
            "<tikR:RespuestaLinea><tikR:IDFactura><tik:IDEmisorFactura>B12345674</"
            "tik:IDEmisorFactura><tik:NumSerieFactura>" +
            line.number +
            "</tik:NumSerieFactura><tik:FechaExpedicionFactura>10-03-2025</tik:FechaExpedicionFactura></"
            "tikR:IDFactura>"
            "<tikR:Operacion><tik:TipoOperacion>Alta</tik:TipoOperacion></"
            "tikR:Operacion><tikR:EstadoRegistro>" +
            line.state + "</tikR:EstadoRegistro>";
        if (line.code != 0) {
            xml += "<tikR:CodigoErrorRegistro>" + std::to_string(line.code) +
                   "</tikR:CodigoErrorRegistro><tikR:DescripcionErrorRegistro>Error " +
                   std::to_string(line.code) + " &amp; motivo</tikR:DescripcionErrorRegistro>";
        }
        xml += "</tikR:RespuestaLinea>";
    }
    return xml + "</tikR:RespuestaRegFactuSistemaFacturacion></env:Body></env:Envelope>";
}

// Collects libxml2's messages (the error's type differs between libxml2 versions, hence the template).
template <typename Error>
void collect_envelope_error(void* context, Error error) {
    if (error != nullptr && error->message != nullptr) *static_cast<std::string*>(context) += error->message;
}

// The agency's schema's verdict on the message inside a SOAP envelope: "" when valid.
inline std::string envelope_schema_errors(const std::string& envelope) {
    std::string errors;
    const std::string schema_file = std::string(TALLIO_AGENCY_SCHEMAS) + "/SuministroLR.xsd";
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(schema_file.c_str()), xmlSchemaFreeParserCtxt);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()), xmlSchemaFree);
    if (!schema) return "the schema does not load";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(envelope.data(), static_cast<int>(envelope.size()), "envelope.xml", nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc);
    if (!document) return "not XML";
    xmlNode* root = xmlDocGetRootElement(document.get());
    xmlNode* body = root != nullptr ? xmlFirstElementChild(root) : nullptr;
    while (body != nullptr && std::string_view(reinterpret_cast<const char*>(body->name)) != "Body")
        body = xmlNextElementSibling(body);
    xmlNode* message = body != nullptr ? xmlFirstElementChild(body) : nullptr;
    if (message == nullptr) return "no body";
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> alone(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")),
                                                         xmlFreeDoc);
    xmlDocSetRootElement(alone.get(), xmlDocCopyNode(message, alone.get(), 1));
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(validator.get(), collect_envelope_error, &errors);
    const int verdict = xmlSchemaValidateDoc(validator.get(), alone.get());
    if (verdict != 0 && errors.empty()) errors = "invalid (" + std::to_string(verdict) + ")";
    return errors;
}

}  // namespace tallio::testing
