#include "services/host_database.hpp"

namespace tallio::services {

Result<sqlite3*> HostDatabase::connection() {
    auto config = app_config_dir(folders_);
    if (!config) return config.failure();
    const std::filesystem::path file = config.value() / kDatabaseFileName;
    if (connection_ && file == file_) return connection_.get();

    connection_.reset();
    auto opened = store::open_connection_file(file);
    if (!opened) return fail("open db " + path_text(file) + ": " + opened.error());
    if (auto ruled = store::apply_connection_rules(opened->get(), lock_wait_); !ruled) {
        return fail("pragma: " + ruled.error());
    }
    connection_ = std::move(opened.value());
    file_ = file;
    return connection_.get();
}

}  // namespace tallio::services
