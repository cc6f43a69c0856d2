#include "services/einvoice/ubl_invoice.hpp"

#include "services/einvoice/xml_tree.hpp"

namespace tallio::services::einvoice {
namespace {

constexpr const char* kInvoiceNamespace = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr const char* kCreditNoteNamespace = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
constexpr const char* kAggregates =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
constexpr const char* kBasics = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
constexpr const char* kCustomization =
    "urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0";
constexpr const char* kProfile = "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0";
constexpr const char* kCurrency = "EUR";

class UblWriter {
public:
    explicit UblWriter(const EinvoiceModel& model)
        : model_(model),
          invoice_(*model.source),
          tree_(model.credit ? kCreditNoteNamespace : kInvoiceNamespace, "",
                model.credit ? "CreditNote" : "Invoice"),
          cac_(tree_.declare(kAggregates, "cac")),
          cbc_(tree_.declare(kBasics, "cbc")) {}

    Result<std::string> write() {
        xmlNodePtr root = tree_.root();
        basic(root, "CustomizationID", kCustomization);
        basic(root, "ProfileID", kProfile);
        basic(root, "ID", invoice_.document.number);
        basic(root, "IssueDate", invoice_.document.issue_date);
        if (!model_.credit && invoice_.document.due_date) basic(root, "DueDate", *invoice_.document.due_date);
        basic(root, model_.credit ? "CreditNoteTypeCode" : "InvoiceTypeCode", type_code());
        if (!model_.note.empty()) basic(root, "Note", model_.note);
        basic(root, "DocumentCurrencyCode", kCurrency);
        basic(root, "BuyerReference", invoice_.document.number);
        if (invoice_.rectified) {
            xmlNodePtr reference = aggregate(aggregate(root, "BillingReference"), "InvoiceDocumentReference");
            basic(reference, "ID", invoice_.rectified->number);
            basic(reference, "IssueDate", invoice_.rectified->issue_date);
        }
        if (!invoice_.qr_url.empty()) qr_reference(root);
        party(aggregate(root, "AccountingSupplierParty"), model_.seller_id, model_.seller_address,
              invoice_.seller);
        party(aggregate(root, "AccountingCustomerParty"), model_.buyer_id, model_.buyer_address,
              *invoice_.buyer);
        if (model_.category.code == "K") delivery(root);
        payment(root);
        tax_total(root);
        if (!model_.credit && model_.withholding_cents != 0) withholding_total(root);
        monetary_total(root);
        for (const auto& line : model_.lines) invoice_line(root, line);
        return tree_.text();
    }

private:
    xmlNodePtr basic(xmlNodePtr parent, const char* name, std::string_view text) {
        return tree_.add(parent, cbc_, name, text);
    }
    xmlNodePtr aggregate(xmlNodePtr parent, const char* name) { return tree_.add(parent, cac_, name); }
    void amount(xmlNodePtr parent, const char* name, std::int64_t cents) {
        tree_.set_attribute(basic(parent, name, money(cents)), "currencyID", kCurrency);
    }

    // A rectifying invoice that adds is a commercial invoice (380) referring to the one it corrects:
    // Peppol allows the corrected invoice's own code, 384, only between German parties (P0112).
    const char* type_code() const { return model_.credit ? "381" : "380"; }

    // The address of the record's check at the tax agency, which a structured invoice carries
    // (Orden HAC/1177/2024, art. 20.2), as a supporting document's external location.
    void qr_reference(xmlNodePtr root) {
        xmlNodePtr reference = aggregate(root, "AdditionalDocumentReference");
        basic(reference, "ID", "QR-" + invoice_.document.number);
        basic(reference, "DocumentDescription",
              "Cotejo de la factura en la sede electrónica de la AEAT (Orden HAC/1177/2024, art. 20.2)");
        basic(aggregate(aggregate(reference, "Attachment"), "ExternalReference"), "URI", invoice_.qr_url);
    }

    void address(xmlNodePtr parent, const PostalAddress& postal, const std::string& country) {
        xmlNodePtr node = aggregate(parent, "PostalAddress");
        const auto& street = postal.street;
        if (!street.empty()) basic(node, "StreetName", street[0]);
        if (street.size() > 1) basic(node, "AdditionalStreetName", street[1]);
        if (!postal.town.empty()) basic(node, "CityName", postal.town);
        if (!postal.postal_code.empty()) basic(node, "PostalZone", postal.postal_code);
        if (!postal.province.empty()) basic(node, "CountrySubentity", postal.province);
        if (street.size() > 2) {
            std::string rest;
            for (std::size_t i = 2; i < street.size(); ++i) rest += (rest.empty() ? "" : ", ") + street[i];
            basic(aggregate(node, "AddressLine"), "Line", rest);
        }
        basic(aggregate(node, "Country"), "IdentificationCode", country);
    }

    // A party with its electronic address (its VAT number), postal address, VAT number and legal name.
    // An operation not subject to VAT names no VAT number (EN 16931 BR-O-02): the tax id goes as the
    // legal registration instead.
    void party(xmlNodePtr role, const TaxIdentity& id, const PostalAddress& postal, const Party& who) {
        xmlNodePtr node = aggregate(role, "Party");
        tree_.set_attribute(basic(node, "EndpointID", id.vat_id), "schemeID", id.peppol_eas);
        address(node, postal, id.country);
        const bool not_subject = model_.category.code == "O";
        if (!not_subject) {
            xmlNodePtr scheme = aggregate(node, "PartyTaxScheme");
            basic(scheme, "CompanyID", id.vat_id);
            basic(aggregate(scheme, "TaxScheme"), "ID", "VAT");
        }
        xmlNodePtr legal = aggregate(node, "PartyLegalEntity");
        basic(legal, "RegistrationName", who.name);
        if (not_subject) basic(legal, "CompanyID", id.national);
        if (!who.phone.empty() || !who.email.empty()) {
            xmlNodePtr contact = aggregate(node, "Contact");
            if (!who.phone.empty()) basic(contact, "Telephone", who.phone);
            if (!who.email.empty()) basic(contact, "ElectronicMail", who.email);
        }
    }

    // An intra-Community supply names where and when the goods were delivered (BR-IC-11, BR-IC-12).
    void delivery(xmlNodePtr root) {
        xmlNodePtr node = aggregate(root, "Delivery");
        basic(node, "ActualDeliveryDate", invoice_.document.issue_date);
        basic(aggregate(aggregate(aggregate(node, "DeliveryLocation"), "Address"), "Country"),
              "IdentificationCode", model_.buyer_id.country);
    }

    // A transfer to the company's IBAN (SEPA credit transfer, UNCL 4461 code 58) and the payment terms.
    // A credit note is paid back by the seller: it names no account of its own.
    void payment(xmlNodePtr root) {
        if (!model_.credit && !invoice_.iban.empty()) {
            xmlNodePtr means = aggregate(root, "PaymentMeans");
            basic(means, "PaymentMeansCode", "58");
            basic(means, "PaymentID", invoice_.document.number);
            std::string iban;
            for (char c : invoice_.iban) {
                if (c != ' ') iban.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
            }
            basic(aggregate(means, "PayeeFinancialAccount"), "ID", iban);
        }
        std::string terms = invoice_.payment_terms;
        if (model_.credit) terms = "Abono de la factura " + invoice_.rectified->number + ".";
        if (!terms.empty()) basic(aggregate(root, "PaymentTerms"), "Note", terms);
    }

    void category(xmlNodePtr parent, const char* name) {
        xmlNodePtr node = aggregate(parent, name);
        basic(node, "ID", model_.category.code);
        if (model_.category.has_rate) basic(node, "Percent", model_.rate);
        if (std::string_view(name) == "TaxCategory") {
            if (!model_.category.reason_code.empty())
                basic(node, "TaxExemptionReasonCode", model_.category.reason_code);
            if (!model_.category.reason_text.empty())
                basic(node, "TaxExemptionReason", model_.category.reason_text);
        }
        basic(aggregate(node, "TaxScheme"), "ID", "VAT");
    }

    void tax_total(xmlNodePtr root) {
        xmlNodePtr total = aggregate(root, "TaxTotal");
        amount(total, "TaxAmount", model_.tax_cents);
        xmlNodePtr subtotal = aggregate(total, "TaxSubtotal");
        amount(subtotal, "TaxableAmount", model_.base_cents);
        amount(subtotal, "TaxAmount", model_.tax_cents);
        category(subtotal, "TaxCategory");
    }

    // The IRPF withheld, in UBL's own element for withheld taxes (docs/e-invoices.md says why).
    void withholding_total(xmlNodePtr root) {
        xmlNodePtr total = aggregate(root, "WithholdingTaxTotal");
        amount(total, "TaxAmount", model_.withholding_cents);
        xmlNodePtr subtotal = aggregate(total, "TaxSubtotal");
        amount(subtotal, "TaxableAmount", model_.base_cents);
        amount(subtotal, "TaxAmount", model_.withholding_cents);
        xmlNodePtr node = aggregate(subtotal, "TaxCategory");
        basic(node, "Percent", model_.withholding_rate);
        basic(aggregate(node, "TaxScheme"), "ID", "IRPF");
    }

    void monetary_total(xmlNodePtr root) {
        xmlNodePtr total = aggregate(root, "LegalMonetaryTotal");
        const std::int64_t with_tax = model_.base_cents + model_.tax_cents;
        amount(total, "LineExtensionAmount", model_.base_cents);
        amount(total, "TaxExclusiveAmount", model_.base_cents);
        amount(total, "TaxInclusiveAmount", with_tax);
        amount(total, "PayableAmount", with_tax);
    }

    void invoice_line(xmlNodePtr root, const EinvoiceLine& line) {
        xmlNodePtr node = aggregate(root, model_.credit ? "CreditNoteLine" : "InvoiceLine");
        basic(node, "ID", std::to_string(line.number));
        tree_.set_attribute(
            basic(node, model_.credit ? "CreditedQuantity" : "InvoicedQuantity", line.quantity), "unitCode",
            "C62");
        amount(node, "LineExtensionAmount", line.net_cents);
        xmlNodePtr item = aggregate(node, "Item");
        if (!line.description.empty()) basic(item, "Description", line.description);
        basic(item, "Name", line.name);
        category(item, "ClassifiedTaxCategory");
        xmlNodePtr price = aggregate(node, "Price");
        tree_.set_attribute(basic(price, "PriceAmount", line.price), "currencyID", kCurrency);
    }

    const EinvoiceModel& model_;
    const IssuedInvoice& invoice_;
    XmlTree tree_;
    xmlNsPtr cac_;
    xmlNsPtr cbc_;
};

}  // namespace

Result<std::string> ubl_xml(const EinvoiceModel& model) { return UblWriter(model).write(); }

}  // namespace tallio::services::einvoice
