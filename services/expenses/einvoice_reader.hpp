#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace tallio::services::expenses {

// A structured invoice received from a supplier, read into what an expense holds. The reader takes
// a UBL 2.1 Invoice (EN 16931) or a Facturae 3.2, 3.2.1 or 3.2.2 file. The file is untrusted: it is
// read from memory with libxml2, never from the network, and a file that declares a document type
// (where entities would be defined) is refused before it is parsed.

enum class EinvoiceFormat { ubl, facturae };

struct EinvoiceParty {
    std::string name;
    std::string tax_id;  // as the file gives it, the country prefix of a VAT number removed for Spain
    std::string address;
    std::string email;
};

// One VAT rate of the invoice: its base and its VAT, in cents.
struct EinvoiceTax {
    std::int64_t base_cents = 0;
    double rate = 0;
    std::int64_t vat_cents = 0;
};

struct Einvoice {
    EinvoiceFormat format = EinvoiceFormat::ubl;
    EinvoiceParty seller;
    std::string number;
    std::string issue_date;  // YYYY-MM-DD
    std::string currency;
    std::vector<EinvoiceTax> taxes;
    double withholding_rate = 0;
    std::int64_t withholding_cents = 0;
    std::int64_t total_cents = 0;  // what the invoice says is to be paid, withholding taken off
};

// Reads the file's bytes. Every refusal names what is wrong: not XML, a document type, not an
// invoice of a known format, several invoices in one file, a missing seller tax id, number or issue
// date, an amount or rate that is not a number, no VAT breakdown, or totals that do not add up.
Result<Einvoice> read_einvoice(std::string_view bytes);

}  // namespace tallio::services::expenses
