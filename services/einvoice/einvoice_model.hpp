#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "services/einvoice/issued_invoice.hpp"
#include "services/einvoice/postal_address.hpp"
#include "services/einvoice/tax_identity.hpp"
#include "services/einvoice/vat_category.hpp"

// An issued invoice checked and put in the terms both electronic formats share: the parties'
// identities and addresses, the VAT category, amounts in cents. A rectifying invoice whose total is
// negative becomes a credit: its amounts are turned positive, as a credit note states them.
namespace tallio::services::einvoice {

struct EinvoiceLine {
    int number = 0;
    std::string name;         // the concept's first line
    std::string description;  // the whole concept when it has more lines, otherwise empty
    std::string quantity;     // decimal text, its sign carrying the line's
    std::string price;        // decimal text, never negative
    std::int64_t net_cents = 0;
};

struct EinvoiceModel {
    const IssuedInvoice* source = nullptr;
    bool credit = false;
    TaxIdentity seller_id;
    TaxIdentity buyer_id;
    PostalAddress seller_address;
    PostalAddress buyer_address;
    VatCategory category;
    std::string rate;  // "21", "10.5"
    std::vector<EinvoiceLine> lines;
    std::int64_t base_cents = 0;
    std::int64_t tax_cents = 0;
    std::int64_t withholding_cents = 0;  // the IRPF withheld, positive as stated
    std::string withholding_rate;        // "15", empty without withholding
    std::string note;  // the invoice's notes, the rectification and the withholding, in Spanish
};

// Refused with every problem at once, one per line, each starting with the field it concerns
// ("Dirección del cliente: falta.").
Result<EinvoiceModel> einvoice_model(const IssuedInvoice& invoice);

// Cents as a decimal amount with two places: -1234 → "-12.34".
std::string money(std::int64_t cents);
// As Spanish text for people: 123456 → "1.234,56 €".
std::string money_es(std::int64_t cents);

}  // namespace tallio::services::einvoice
