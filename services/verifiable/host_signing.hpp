#pragma once

#include "base/result.hpp"
#include "services/certificate/password_keeper.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/signed_records.hpp"

namespace tallio::services::verifiable {

// What the host makes records and events with: this installation's identity and the user's kept
// certificate (services/certificate/certificate_store.hpp), whose password `keeper` holds. Without a
// kept certificate, or without its password at hand, there is none: records and events are then kept
// unsigned while that is allowed. `database` and `keeper` outlive the answer.
Result<RecordSigning> host_record_signing(HostDatabase& database, certificate::PasswordKeeper& keeper);

}  // namespace tallio::services::verifiable
