#pragma once

#include "services/folders.hpp"
#include "store/result.hpp"
#include "store/sqlite_handle.hpp"

namespace tallio::services {

// How long a native statement waits for a lock held by another connection (the page's SQL service).
inline constexpr int kBusyTimeoutMs = 5000;

// The native side's only way into the database: the configuration folder's app_data.db, created
// when missing, with the busy timeout and foreign keys on. Creates no tables.
Result<store::Connection> open_db(const FolderResolver& folders);

}  // namespace tallio::services
