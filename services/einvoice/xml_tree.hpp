#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/result.hpp"

// A document built with libxml2's tree, which escapes every text it is given. Texts are made valid
// UTF-8 and stripped of the control characters XML 1.0 cannot hold before they go in.
namespace tallio::services::einvoice {

class XmlTree {
public:
    // A document whose root element `name` is in `uri`, declared with `prefix` (empty: the default).
    XmlTree(const char* uri, const char* prefix, const char* name);

    xmlNodePtr root() const { return root_; }
    // Declares a namespace on the root and answers it, for the elements that use it.
    xmlNsPtr declare(const char* uri, const char* prefix);
    // Whether every node and namespace was made; a failed allocation is reported once, at `text`.
    bool ok() const { return ok_; }

    // A child element, empty or holding `text`.
    xmlNodePtr add(xmlNodePtr parent, xmlNsPtr ns, const char* name);
    xmlNodePtr add(xmlNodePtr parent, xmlNsPtr ns, const char* name, std::string_view text);
    void set_attribute(xmlNodePtr node, const char* name, std::string_view value);

    xmlDocPtr get() const { return doc_.get(); }
    // The document as UTF-8 text with its XML declaration, indented.
    Result<std::string> text() const;

private:
    struct FreeDoc {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };
    std::unique_ptr<xmlDoc, FreeDoc> doc_;
    xmlNodePtr root_ = nullptr;
    bool ok_ = true;
};

// Valid UTF-8 without the control characters XML 1.0 forbids (tab, line feed and return stay).
std::string xml_safe(std::string_view text);

}  // namespace tallio::services::einvoice
