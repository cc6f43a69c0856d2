#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "base/result.hpp"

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

}  // namespace tallio::services::verifiable
