#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "base/reply.hpp"
#include "services/host_database.hpp"

// The host commands that show and steer the sending of records to the tax agency.
namespace tallio::services::verifiable {

// {} → {pending, late, last_error: text|null, next_attempt_at: text|null}: the records still to send,
// how many of them are late, and the newest failure among them with when the sender tries again.
Reply get_sending_status_command(HostDatabase& database, const nlohmann::json& args);
// {recordId: int} → null (the record is not sent) or {state, late, attempts, next_attempt_at,
// last_error, record_state, error_code, error_description, csv, correction}
Reply get_record_sending_command(HostDatabase& database, const nlohmann::json& args);
// {recordId: int} → the same as get_record_sending: the record, answered "AceptadoConErrores" or
// "Incorrecto", goes again as a correction (Subsanar).
Reply correct_record_sending_command(HostDatabase& database, const nlohmann::json& args);

// What the commands that queue a record call once it is committed, so the sender looks at once (set by
// the host; nothing by default).
void set_record_queued_hook(std::function<void()> hook);
void record_queued();

}  // namespace tallio::services::verifiable
