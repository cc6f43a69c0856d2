#pragma once

#include <chrono>
#include <filesystem>

#include "services/folders.hpp"
#include "store/connection.hpp"
#include "store/result.hpp"

namespace tallio::services {

// The host commands' way into the database: the configuration folder's app_data.db, created when
// missing (no tables: the SQL service applies the schema), with the host's connection rules. The
// connection is opened on first use and kept; it is opened again when the configuration folder resolves
// elsewhere or an earlier opening failed. Used by one thread at a time (the host's command worker).
class HostDatabase {
public:
    explicit HostDatabase(const FolderResolver& folders,
                          std::chrono::milliseconds lock_wait = store::kHostLockWait)
        : folders_(folders), lock_wait_(lock_wait) {}

    // The open connection. Failures: "app_config_dir: …", "open db PATH: …" (the file cannot be opened
    // or created), "pragma: …" (a connection rule fails, e.g. for a file that is not a database).
    Result<sqlite3*> connection();

    const FolderResolver& folders() const { return folders_; }

private:
    const FolderResolver& folders_;
    const std::chrono::milliseconds lock_wait_;
    std::filesystem::path file_;
    store::Connection connection_;
};

}  // namespace tallio::services
