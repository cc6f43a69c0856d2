#pragma once

#include <string>

#include "base/result.hpp"
#include "services/einvoice/einvoice_model.hpp"

// An issued invoice as a UBL 2.1 document following EN 16931 and Peppol BIS Billing 3.0: an Invoice
// (380), or a CreditNote (381) for a rectifying invoice that takes away; a rectifying invoice of
// either kind refers to the invoice it rectifies (BillingReference).
namespace tallio::services::einvoice {

Result<std::string> ubl_xml(const EinvoiceModel& model);

}  // namespace tallio::services::einvoice
