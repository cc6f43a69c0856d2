#include "services/verifiable/send_message.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string_view>

namespace tallio::services::verifiable {
namespace {

constexpr const char* kSoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

using Document = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

xmlNode* first_element(xmlNode* parent, std::string_view name) {
    for (xmlNode* node = parent != nullptr ? parent->children : nullptr; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE &&
            std::string_view(reinterpret_cast<const char*>(node->name)) == name)
            return node;
    }
    return nullptr;
}

// A new element in the namespace of `like` (the records' "sf"), with its text.
xmlNode* new_field(xmlDoc* document, const xmlNode* like, const char* name, const char* text) {
    xmlNode* node = xmlNewDocNode(document, like->ns, x(name), x(text));
    return node;
}

// Places Subsanacion and RechazoPrevio where the schema has them: in an alta after NombreRazonEmisor,
// in an anulacion (RechazoPrevio only) after its IDFactura.
Status add_correction(xmlDoc* document, xmlNode* registro, Correction correction) {
    if (correction == Correction::none) return {};
    const bool rejected = correction == Correction::rechazo_previo;
    if (xmlNode* alta = first_element(registro, "RegistroAlta")) {
        xmlNode* anchor = first_element(alta, "NombreRazonEmisor");
        if (anchor == nullptr) return fail("send_envelope: an alta lacks NombreRazonEmisor");
        xmlNode* subsanacion = new_field(document, anchor, "Subsanacion", "S");
        xmlAddNextSibling(anchor, subsanacion);
        if (rejected) xmlAddNextSibling(subsanacion, new_field(document, anchor, "RechazoPrevio", "S"));
        return {};
    }
    xmlNode* anulacion = first_element(registro, "RegistroAnulacion");
    xmlNode* anchor = anulacion != nullptr ? first_element(anulacion, "IDFactura") : nullptr;
    if (anchor == nullptr) return fail("send_envelope: a record is neither an alta nor an anulacion");
    if (rejected) xmlAddNextSibling(anchor, new_field(document, anchor, "RechazoPrevio", "S"));
    return {};
}

// RemisionVoluntaria/Incidencia = S after the Cabecera's ObligadoEmision.
Status add_incidence(xmlDoc* document, xmlNode* message) {
    xmlNode* header = first_element(message, "Cabecera");
    xmlNode* obliged = first_element(header, "ObligadoEmision");
    if (obliged == nullptr) return fail("send_envelope: the message lacks its Cabecera");
    xmlNode* remission = xmlNewDocNode(document, obliged->ns, x("RemisionVoluntaria"), nullptr);
    xmlAddChild(remission, new_field(document, obliged, "Incidencia", "S"));
    xmlAddNextSibling(obliged, remission);
    return {};
}

}  // namespace

Result<std::string> send_envelope(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                  const std::vector<QueuedRecord>& records) {
    std::vector<ChainedRecord> items;
    items.reserve(records.size());
    for (const QueuedRecord& queued : records) items.push_back(queued.item);
    const std::string message = TRY(records_xml(issuer, system, items));

    Document document(xmlReadMemory(message.data(), static_cast<int>(message.size()), "message.xml", nullptr,
                                    XML_PARSE_NONET),
                      xmlFreeDoc);
    if (!document) return fail("send_envelope: the registration message does not parse");
    xmlNode* root = xmlDocGetRootElement(document.get());

    std::size_t index = 0;
    for (xmlNode* node = root->children; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE ||
            std::string_view(reinterpret_cast<const char*>(node->name)) != "RegistroFactura")
            continue;
        if (index >= records.size()) return fail("send_envelope: more records in the message than sent");
        TRY(add_correction(document.get(), node, records[index++].correction));
    }
    if (!records.empty() && records.front().late) TRY(add_incidence(document.get(), root));

    // Envelope and Body around the message, which keeps its own namespace declarations.
    xmlNode* envelope = xmlNewDocNode(document.get(), nullptr, x("Envelope"), nullptr);
    xmlNs* soap = xmlNewNs(envelope, x(kSoapNamespace), x("soapenv"));
    xmlSetNs(envelope, soap);
    xmlNewChild(envelope, soap, x("Header"), nullptr);
    xmlNode* body = xmlNewChild(envelope, soap, x("Body"), nullptr);
    xmlDocSetRootElement(document.get(), envelope);
    xmlAddChild(body, root);

    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document.get(), &text, &size, "UTF-8");
    if (text == nullptr) return fail("send_envelope: the envelope could not be written");
    std::string written(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    xmlFree(text);
    return written;
}

}  // namespace tallio::services::verifiable
