#pragma once

// Validation against the tax agency's published schemas (tests/fixtures/agency/).
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <string>

#include "base/file_io.hpp"

namespace tallio::testing {

// Collects libxml2's messages (the error's type differs between libxml2 versions, hence the template).
template <typename Error>
void collect_schema_error(void* context, Error error) {
    if (error != nullptr && error->message != nullptr) *static_cast<std::string*>(context) += error->message;
}

// A parser of the schema. The event schema imports the XML signature schema from the W3C's address:
// it is read with that import pointed at the copy beside it, so that nothing is fetched.
inline xmlSchemaParserCtxtPtr schema_parser(const std::string& schema_file, std::string& text) {
    const std::string remote = "http://www.w3.org/TR/xmldsig-core/xmldsig-core-schema.xsd";
    text = base::read_whole_file(schema_file).value();
    const auto at = text.find(remote);
    if (at == std::string::npos) return xmlSchemaNewParserCtxt(schema_file.c_str());
    text.replace(at, remote.size(), std::string(TALLIO_AGENCY_SCHEMAS) + "/xmldsig-core-schema.xsd");
    return xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
}

// The schema's verdict on a document: "" when valid, otherwise the validator's messages. `schema` is a
// file name in tests/fixtures/agency/.
inline std::string schema_errors(const std::string& xml,
                                 const std::string& schema_name = "SuministroLR.xsd") {
    const std::string schema_file = std::string(TALLIO_AGENCY_SCHEMAS) + "/" + schema_name;
    std::string schema_text;
    std::string errors;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        schema_parser(schema_file, schema_text), xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserStructuredErrors(parser.get(), collect_schema_error, &errors);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()), xmlSchemaFree);
    if (!schema) return "the schema did not load: " + errors;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "export.xml", "UTF-8", XML_PARSE_NONET),
        xmlFreeDoc);
    if (!document) return "not well-formed XML";
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(validator.get(), collect_schema_error, &errors);
    const int verdict = xmlSchemaValidateDoc(validator.get(), document.get());
    return verdict == 0 ? "" : "invalid (" + std::to_string(verdict) + "): " + errors;
}

}  // namespace tallio::testing
