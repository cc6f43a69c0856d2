#pragma once

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

#include "services/einvoice/einvoice_model.hpp"
#include "services/einvoice/issued_invoice.hpp"
#include "services/verifiable/issuing.hpp"
#include "store/statement.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {

// Issued invoices to export: a company with an address, a bank account and payment terms, clients
// with addresses, invoices with one rate, and the issue through the registration of records.
class EinvoiceTest : public VerifiableTest {
protected:
    void SetUp() override {
        VerifiableTest::SetUp();
        bind("UPDATE company_settings SET address = ?1, email = ?2, phone = ?3 WHERE id = 1",
             {"Calle Mayor 1, 2º B\n28013 Madrid (Madrid)", "hola@acme.example", "+34 910 000 000"});
        bind("UPDATE payment_details SET iban = ?1, payment_terms = ?2 WHERE id = 1",
             {"ES91 2100 0418 4502 0005 1332", "Transferencia a 30 días"});
    }

public:
    using Value = std::variant<std::string, double, std::int64_t, std::nullptr_t>;

    // Runs one statement with bound values.
    void bind(const std::string& sql, std::initializer_list<Value> values) const {
        auto db = connect();
        auto statement = store::Statement::prepare(db.get(), sql);
        ASSERT_TRUE(statement) << statement.error();
        int index = 0;
        for (const auto& value : values) {
            ++index;
            Status bound;
            if (auto text = std::get_if<std::string>(&value)) bound = statement->bind_text(index, *text);
            if (auto real = std::get_if<double>(&value)) bound = statement->bind_real(index, *real);
            if (auto whole = std::get_if<std::int64_t>(&value))
                bound = statement->bind_integer(index, *whole);
            if (std::holds_alternative<std::nullptr_t>(value)) bound = statement->bind_null(index);
            ASSERT_TRUE(bound) << bound.error();
        }
        auto ran = statement->run();
        ASSERT_TRUE(ran) << sql << ": " << ran.error();
    }

    std::int64_t last_id(const std::string& table) const {
        return std::stoll(query_text("SELECT max(id) FROM " + table).value());
    }

    std::int64_t client(const std::string& name, const std::string& tax_id, const std::string& address,
                        const std::string& email = "") const {
        bind("INSERT INTO clients (name, tax_id, address, email) VALUES (?1, ?2, ?3, ?4)",
             {name, tax_id, address, email});
        return last_id("clients");
    }

    struct Draft {
        std::string number = "F-1";
        std::int64_t client_id = 0;
        double rate = 21;
        double irpf = 0;
        std::string tax_name = "IVA";
        std::string notes;
        std::string concept_text = "Diseño web";
        double qty = 2;
        double price = 250;
        std::optional<std::string> due_date = "2025-04-09";
    };

    // A draft invoice of one line with its totals as the page computes them.
    std::int64_t invoice(const Draft& d) const {
        const double base = d.qty * d.price;
        const double tax = base * d.rate / 100;
        const double irpf = base * d.irpf / 100;
        bind(
            "INSERT INTO documents (type, number, client_id, issue_date, due_date, currency_symbol, "
            "tax_name, "
            "tax_rate, irpf_rate, notes, subtotal, tax_amount, irpf_amount, total) VALUES ('invoice', ?1, "
            "?2, "
            "'2025-03-10', ?3, '€', ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
            {d.number, d.client_id ? Value(d.client_id) : Value(nullptr),
             d.due_date ? Value(*d.due_date) : Value(nullptr), d.tax_name, d.rate, d.irpf,
             d.notes.empty() ? Value(nullptr) : Value(d.notes), base, tax, irpf, base + tax - irpf});
        const std::int64_t id = last_id("documents");
        bind(
            "INSERT INTO document_items (document_id, position, concept, qty, unit_price, line_total) "
            "VALUES (?1, 0, ?2, ?3, ?4, ?5)",
            {id, d.concept_text, d.qty, d.price, base});
        return id;
    }

    void exempt(std::int64_t id, const std::string& cause) const {
        bind("INSERT INTO invoice_exemptions (document_id, cause) VALUES (?1, ?2)", {id, cause});
    }

    void rectifies(std::int64_t id, std::int64_t original, const std::string& method,
                   const std::string& reason) const {
        bind("INSERT INTO invoice_rectifications (document_id, rectified_document_id) VALUES (?1, ?2)",
             {id, original});
        bind(
            "INSERT INTO invoice_rectification_terms (document_id, rectification_type, method, reason, "
            "rectified_base, "
            "rectified_tax) VALUES (?1, 'R1', ?2, ?3, ?4, ?5)",
            {id, method, reason, method == "S" ? Value(500.0) : Value(nullptr),
             method == "S" ? Value(105.0) : Value(nullptr)});
    }

    void issue(std::int64_t id) {
        auto issued = services::verifiable::issue_invoice(database_.connection().value(), id, at(12, 0),
                                                          tallio::testing::no_certificate());
        ASSERT_TRUE(issued) << issued.error();
    }

    Result<services::einvoice::EinvoiceModel> model_of(std::int64_t id,
                                                       services::einvoice::IssuedInvoice& holder) {
        holder = TRY(services::einvoice::read_issued_invoice(database_.connection().value(), id));
        return services::einvoice::einvoice_model(holder);
    }
};

// The text of every node an XPath expression selects in a UBL or Facturae document, joined by "|", or
// the value of an expression that selects no nodes (a count, a test).
inline std::string xpath(const std::string& xml, const std::string& expression) {
    xmlDocPtr doc =
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "einvoice.xml", "UTF-8", XML_PARSE_NONET);
    if (!doc) return "<not XML>";
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    const std::pair<const char*, const char*> prefixes[] = {
        {"inv", "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"},
        {"cn", "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2"},
        {"cac", "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"},
        {"cbc", "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"},
        {"fe", "http://www.facturae.gob.es/formato/Versiones/Facturaev3_2_2.xml"},
        {"ds", "http://www.w3.org/2000/09/xmldsig#"},
        {"xades", "http://uri.etsi.org/01903/v1.3.2#"}};
    for (const auto& [prefix, uri] : prefixes) {
        xmlXPathRegisterNs(context, reinterpret_cast<const xmlChar*>(prefix),
                           reinterpret_cast<const xmlChar*>(uri));
    }
    std::string joined;
    xmlXPathObjectPtr found =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression.c_str()), context);
    if (found && found->type != XPATH_NODESET) {
        xmlChar* text = xmlXPathCastToString(found);
        joined = reinterpret_cast<const char*>(text);
        xmlFree(text);
    } else if (found && found->nodesetval) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            if (!joined.empty() || i > 0) joined += "|";
            joined += text ? reinterpret_cast<const char*>(text) : "";
            xmlFree(text);
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return joined;
}

}  // namespace tallio::testing
