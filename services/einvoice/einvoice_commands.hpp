#pragma once

#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/host_database.hpp"

// The host command that exports an issued invoice as an electronic invoice.
namespace tallio::services::einvoice {

// {documentId: int, format: "ubl", path: text} → {format, path, document: "Invoice"|"CreditNote"}.
// Refused, writing nothing, with one line per field the invoice lacks (einvoice_model.hpp).
Reply export_einvoice_command(HostDatabase& database, const nlohmann::json& args);

}  // namespace tallio::services::einvoice
