#pragma once

#include "base/result.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/signed_records.hpp"

namespace tallio::services::verifiable {

// What the host makes records and events with: this installation's identity and the user's
// certificate. Until a certificate can be imported there is none, and records and events are kept
// unsigned while that is allowed.
Result<RecordSigning> host_record_signing(HostDatabase& database);

}  // namespace tallio::services::verifiable
