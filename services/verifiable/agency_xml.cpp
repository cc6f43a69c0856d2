#include "services/verifiable/agency_xml.hpp"

namespace tallio::services::verifiable {
namespace {

const xmlChar* xml_text(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

AgencyXmlWriter::AgencyXmlWriter()
    : buffer_(xmlBufferCreate()), writer_(buffer_ ? xmlNewTextWriterMemory(buffer_, 0) : nullptr) {
    ok_ = writer_ != nullptr;
}

AgencyXmlWriter::~AgencyXmlWriter() {
    if (writer_) xmlFreeTextWriter(writer_);
    if (buffer_) xmlBufferFree(buffer_);
}

void AgencyXmlWriter::document_start() {
    check(xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr));
}

void AgencyXmlWriter::start(const char* prefix, const char* name) {
    check(xmlTextWriterStartElementNS(writer_, xml_text(prefix), xml_text(name), nullptr));
}

void AgencyXmlWriter::namespace_declaration(const char* prefix, const char* uri) {
    const std::string attribute = std::string("xmlns:") + prefix;
    check(xmlTextWriterWriteAttribute(writer_, xml_text(attribute.c_str()), xml_text(uri)));
}

void AgencyXmlWriter::end() { check(xmlTextWriterEndElement(writer_)); }

void AgencyXmlWriter::field(const char* name, const std::string& text) {
    check(xmlTextWriterWriteElementNS(writer_, xml_text("sf"), xml_text(name), nullptr,
                                      xml_text(text.c_str())));
}

Result<std::string> AgencyXmlWriter::finish() {
    check(xmlTextWriterEndDocument(writer_));
    if (!ok_) return fail("the XML writer failed");
    xmlTextWriterFlush(writer_);
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       static_cast<std::size_t>(xmlBufferLength(buffer_)));
}

void AgencyXmlWriter::check(int code) {
    if (code < 0) ok_ = false;
}

void write_system_identity(AgencyXmlWriter& w, const about::SystemIdentity& system) {
    w.start("sf", "SistemaInformatico");
    w.field("NombreRazon", system.producer_name);
    w.field("NIF", system.producer_tax_id);
    w.field("NombreSistemaInformatico", system.system_name);
    w.field("IdSistemaInformatico", system.system_id);
    w.field("Version", system.version);
    w.field("NumeroInstalacion", system.installation);
    w.field("TipoUsoPosibleSoloVerifactu", "N");
    w.field("TipoUsoPosibleMultiOT", "N");
    w.field("IndicadorMultiplesOT", "N");
    w.end();
}

}  // namespace tallio::services::verifiable
