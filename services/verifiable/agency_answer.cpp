#include "services/verifiable/agency_answer.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>

namespace tallio::services::verifiable {
namespace {

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

bool named(const xmlNode* node, std::string_view name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// The first child element called `name` (by its local name: the agency's prefixes vary).
const xmlNode* child(const xmlNode* parent, std::string_view name) {
    if (parent == nullptr) return nullptr;
    for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
        if (named(node, name)) return node;
    }
    return nullptr;
}

std::string text_of(const xmlNode* node) {
    if (node == nullptr) return {};
    std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(node), xmlFree);
    std::string text = content ? reinterpret_cast<const char*>(content.get()) : "";
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

Result<std::optional<std::int64_t>> number_of(const xmlNode* node, std::string_view what) {
    if (node == nullptr) return std::optional<std::int64_t>();
    const std::string text = text_of(node);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return fail("the agency's answer has " + std::string(what) + " that is not a number: " + text);
    }
    return std::optional<std::int64_t>(value);
}

Result<AnswerLine> line_of(const xmlNode* line) {
    const xmlNode* id = child(line, "IDFactura");
    AnswerLine read{.issuer_tax_id = text_of(child(id, "IDEmisorFactura")),
                    .number = text_of(child(id, "NumSerieFactura")),
                    .issue_date = text_of(child(id, "FechaExpedicionFactura")),
                    .operation = text_of(child(child(line, "Operacion"), "TipoOperacion")),
                    .state = text_of(child(line, "EstadoRegistro")),
                    .code = TRY(number_of(child(line, "CodigoErrorRegistro"), "an error code")),
                    .description = text_of(child(line, "DescripcionErrorRegistro"))};
    if (read.state.empty()) return fail("a line of the agency's answer has no EstadoRegistro");
    return read;
}

}  // namespace

Result<ParsedAnswer> parse_agency_answer(std::string_view xml) {
    // No network, no entity substitution: the answer is only read.
    Document document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                      xmlFreeDoc);
    if (!document) return fail("the agency's answer is not XML");
    const xmlNode* root = xmlDocGetRootElement(document.get());
    const xmlNode* body = named(root, "Envelope") ? child(root, "Body") : nullptr;
    if (body == nullptr) return fail("the agency's answer is not a SOAP envelope");

    ParsedAnswer parsed;
    if (const xmlNode* fault = child(body, "Fault")) {
        parsed.fault = AgencyFault{text_of(child(fault, "faultcode")), text_of(child(fault, "faultstring"))};
        return parsed;
    }
    const xmlNode* reply = child(body, "RespuestaRegFactuSistemaFacturacion");
    if (reply == nullptr)
        return fail("the agency's answer holds neither RespuestaRegFactuSistemaFacturacion nor a Fault");
    AgencyAnswer answer{.csv = text_of(child(reply, "CSV")),
                        .status = text_of(child(reply, "EstadoEnvio")),
                        .wait_seconds = TRY(number_of(child(reply, "TiempoEsperaEnvio"), "a wait")),
                        .lines = {}};
    if (answer.status != "Correcto" && answer.status != "ParcialmenteCorrecto" &&
        answer.status != "Incorrecto") {
        return fail("the agency's answer has an unknown EstadoEnvio: " + answer.status);
    }
    if (answer.wait_seconds && *answer.wait_seconds < 0)
        return fail("the agency's answer has a negative wait");
    for (const xmlNode* node = reply->children; node != nullptr; node = node->next) {
        if (named(node, "RespuestaLinea")) answer.lines.push_back(TRY(line_of(node)));
    }
    parsed.answer = std::move(answer);
    return parsed;
}

}  // namespace tallio::services::verifiable
