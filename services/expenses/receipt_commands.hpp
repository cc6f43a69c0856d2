#pragma once

#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/host_database.hpp"

namespace tallio::services::expenses {

// check_receipt {sourcePath}: the file checked as a receipt, nothing stored → {name, content_type, size}.
Reply check_receipt_command(HostDatabase& database, const nlohmann::json& args);
// attach_receipt {expenseId, sourcePath}: the file stored and linked → the receipt.
Reply attach_receipt_command(HostDatabase& database, const nlohmann::json& args);
// list_receipts {expenseId} → the expense's receipts.
Reply list_receipts_command(HostDatabase& database, const nlohmann::json& args);
// detach_receipt {receiptId}: the link removed, and the file when nothing else links to it → null.
Reply detach_receipt_command(HostDatabase& database, const nlohmann::json& args);
// open_receipt {receiptId} → {path}: the stored file, which the host hands to the desktop's viewer.
Reply open_receipt_command(HostDatabase& database, const nlohmann::json& args);

}  // namespace tallio::services::expenses
