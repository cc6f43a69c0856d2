#pragma once

#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/certificate/password_keeper.hpp"
#include "services/host_database.hpp"

// The host commands of the user's certificate: each reads its arguments and answers JSON. A
// certificate's description is {holder, tax_id, issuer, not_before, not_after} (times
// "YYYY-MM-DDTHH:MM:SSZ"). Passwords go to the keeper alone, never into an answer.
namespace tallio::services::certificate {

// {path, password} → the description and {needs_representative}: the file checked, nothing kept
Reply inspect_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args);
// {path, password, representative: bool} → the kept certificate (as describe_certificate)
Reply import_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args);
// {} → null, or the description and {representative, password_available}
Reply describe_certificate_command(HostDatabase& database, PasswordKeeper& keeper,
                                   const nlohmann::json& args);
// {password} → the kept certificate, once the password opens it
Reply unlock_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args);
// {} → null: the file, its description and its password removed
Reply remove_certificate_command(HostDatabase& database, PasswordKeeper& keeper, const nlohmann::json& args);

}  // namespace tallio::services::certificate
