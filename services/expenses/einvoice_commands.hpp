#pragma once

#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/host_database.hpp"

namespace tallio::services::expenses {

// read_einvoice {sourcePath}: a received UBL or Facturae invoice read into what a new expense holds,
// nothing stored → {format, number, issue_date, seller {name, tax_id, address, email}, supplier_id
// (the supplier with the seller's tax id, or null), taxes [{base_cents, rate, vat_cents}],
// withholding_rate, withholding_cents, total_cents, keep_as_receipt}. Refusals name what is wrong.
Reply read_einvoice_command(HostDatabase& database, const nlohmann::json& args);

}  // namespace tallio::services::expenses
