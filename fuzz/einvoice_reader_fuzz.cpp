// The reader of received e-invoices (UBL and Facturae): untrusted XML from a supplier.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/expenses/einvoice_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto invoice = tallio::services::expenses::read_einvoice(bytes);
    if (!invoice) {
        // Every refusal says why.
        if (invoice.error().empty()) std::abort();
        return 0;
    }
    // What is read adds up: the bases and VAT the totals were checked against are all there.
    if (invoice->taxes.empty() || invoice->seller.tax_id.empty() || invoice->number.empty()) std::abort();
    return 0;
}
