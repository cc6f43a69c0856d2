#pragma once

#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/certificate/password_keeper.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/record_values.hpp"

// The host commands of verifiable invoices: each reads its arguments, runs on the host's database
// connection and answers JSON.
namespace tallio::services::verifiable {

// {} → {enabled, changed_at, rectifying_prefix, rectifying_next}
Reply get_verifiable_settings_command(HostDatabase& database, const nlohmann::json& args);
// {enabled: bool} → the same shape
Reply set_verifiable_settings_command(HostDatabase& database, const nlohmann::json& args,
                                      const Clock& clock = local_now);
// {documentId: int} → the alta, with member `document`: the document's columns as stored after it
Reply issue_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                            const nlohmann::json& args, const Clock& clock = local_now);
// {documentId: int} → the anulacion, with member `document` as for issuing
Reply cancel_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                             const nlohmann::json& args, const Clock& clock = local_now);
// {documentId: int} → {alta: record|null, anulacion: record|null}
Reply get_invoice_records_command(HostDatabase& database, const nlohmann::json& args);
// {} → {ok, checked, broken: null|{id, number, position, reason}}
Reply verify_invoice_records_command(HostDatabase& database, const nlohmann::json& args);
// {} → each record's kept document and whether its signature verifies
// (services/verifiable/record_signatures.hpp)
Reply check_record_signatures_command(HostDatabase& database, const nlohmann::json& args);
// {} → runs the anomaly checks and writes them in the event log (services/verifiable/anomaly_checks.hpp)
Reply run_anomaly_checks_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                 const nlohmann::json& args, const Clock& clock = local_now);
// {from: "YYYY-MM-DD", to: "YYYY-MM-DD", path: text} → {records, files: [text]}
Reply export_invoice_records_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                     const nlohmann::json& args, const Clock& clock = local_now);

}  // namespace tallio::services::verifiable
