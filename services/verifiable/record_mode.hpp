#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/reply.hpp"
#include "base/result.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/record_values.hpp"

// How invoice records are kept: on this machine, or sent to the tax agency as they are made.
namespace tallio::services::verifiable {

enum class RecordKeeping { local, send };
enum class AgencyEnvironment { production, test };

struct RecordMode {
    RecordKeeping keeping = RecordKeeping::local;
    AgencyEnvironment environment = AgencyEnvironment::production;
    std::optional<std::string> first_sent_on;  // "YYYY-MM-DD", the day the first record was sent
};

Result<RecordMode> read_record_mode(sqlite3* db);

// Once a record was sent, the sending mode stays until 31 December of that year (Orden HAC/1177/2024,
// art. 17.2): the last day of the lock ("YYYY-12-31") while `today` ("YYYY-MM-DD") is in it.
std::optional<std::string> locked_until(const RecordMode& mode, std::string_view today);

// Refuses a change the rules do not allow on `today`: back to keeping the records here during the
// year the first record was sent.
Status check_mode_change(const RecordMode& current, RecordKeeping next, std::string_view today);

// A record keeps the mode it was made in, in its snapshot's member "keeping": {mode: "send",
// environment} for a record made to be sent; absent for one kept here. The record, not today's
// setting, decides the address its tax QR holds.
std::optional<nlohmann::ordered_json> snapshot_keeping(const RecordMode& mode);
QrService qr_service_of(std::string_view snapshot);

// {} → {mode: "local"|"send", environment: "production"|"test", first_sent_on, locked_until}
Reply get_record_mode_command(HostDatabase& database, const nlohmann::json& args,
                              const Clock& clock = local_now);
// {mode, environment} → the same shape. Sending needs a kept certificate; the way back is refused while
// the year's lock holds.
Reply set_record_mode_command(HostDatabase& database, const nlohmann::json& args,
                              const Clock& clock = local_now);

}  // namespace tallio::services::verifiable
