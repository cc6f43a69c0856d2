#pragma once

#include <libxml/xmlwriter.h>

#include <string>

#include "base/result.hpp"
#include "services/about/system_identity.hpp"

// Writing the tax agency's XML structures (records, messages, events) through libxml2's writer, which
// escapes text.
namespace tallio::services::verifiable {

// Elements are written with a prefix: "sf" for the structure's own namespace, "sfLR" for a message.
// The first failure is kept and every later call does nothing.
class AgencyXmlWriter {
public:
    AgencyXmlWriter();
    ~AgencyXmlWriter();
    AgencyXmlWriter(const AgencyXmlWriter&) = delete;
    AgencyXmlWriter& operator=(const AgencyXmlWriter&) = delete;

    void document_start();
    void start(const char* prefix, const char* name);
    void namespace_declaration(const char* prefix, const char* uri);
    void end();
    // <sf:NAME>text</sf:NAME>
    void field(const char* name, const std::string& text);
    // The document as UTF-8 text.
    Result<std::string> finish();

private:
    void check(int code);

    xmlBufferPtr buffer_;
    xmlTextWriterPtr writer_;
    bool ok_ = false;
};

// SistemaInformatico: the computer system that made the records and its producer.
void write_system_identity(AgencyXmlWriter& w, const about::SystemIdentity& system);

}  // namespace tallio::services::verifiable
