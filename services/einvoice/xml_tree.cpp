#include "services/einvoice/xml_tree.hpp"

#include "base/text.hpp"

namespace tallio::services::einvoice {
namespace {

const xmlChar* x(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

}  // namespace

std::string xml_safe(std::string_view text) {
    std::string valid = base::to_valid_utf8(text);
    std::string kept;
    kept.reserve(valid.size());
    for (char c : valid) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
        if (byte == 0x7F) continue;
        kept.push_back(c);
    }
    return kept;
}

XmlTree::XmlTree(const char* uri, const char* prefix, const char* name) : doc_(xmlNewDoc(x("1.0"))) {
    if (!doc_) {
        ok_ = false;
        return;
    }
    root_ = xmlNewDocNode(doc_.get(), nullptr, x(name), nullptr);
    if (!root_) {
        ok_ = false;
        return;
    }
    xmlDocSetRootElement(doc_.get(), root_);
    xmlSetNs(root_, declare(uri, prefix));
}

xmlNsPtr XmlTree::declare(const char* uri, const char* prefix) {
    if (!root_) return nullptr;
    xmlNsPtr ns = xmlNewNs(root_, x(uri), prefix && *prefix ? x(prefix) : nullptr);
    if (!ns) ok_ = false;
    return ns;
}

xmlNodePtr XmlTree::add(xmlNodePtr parent, xmlNsPtr ns, const char* name) {
    if (!parent) return nullptr;
    xmlNodePtr node = xmlNewChild(parent, ns, x(name), nullptr);
    if (!node) ok_ = false;
    return node;
}

xmlNodePtr XmlTree::add(xmlNodePtr parent, xmlNsPtr ns, const char* name, std::string_view text) {
    if (!parent) return nullptr;
    const std::string safe = xml_safe(text);
    xmlNodePtr node = xmlNewTextChild(parent, ns, x(name), x(safe.c_str()));
    if (!node) ok_ = false;
    return node;
}

void XmlTree::set_attribute(xmlNodePtr node, const char* name, std::string_view value) {
    if (!node) return;
    const std::string safe = xml_safe(value);
    if (!xmlSetProp(node, x(name), x(safe.c_str()))) ok_ = false;
}

Result<std::string> XmlTree::text() const {
    if (!ok_) return fail("No hay memoria para escribir el XML de la factura.");
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc_.get(), &bytes, &size, "UTF-8", 1);
    if (!bytes) return fail("No hay memoria para escribir el XML de la factura.");
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    xmlFree(bytes);
    return out;
}

}  // namespace tallio::services::einvoice
