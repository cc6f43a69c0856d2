#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "services/host_database.hpp"
#include "store/reply.hpp"

namespace tallio::services {

// Serves the host's own commands by exact name. Each command resolves its folders afresh; those that
// read or write the database share one kept connection. Not thread-safe: one thread serves every call
// (the host's command worker), so commands never overlap.
class CommandDispatcher {
public:
    explicit CommandDispatcher(const FolderResolver& folders) : database_(folders) {}

    // An unknown name fails with "command NAME not found".
    Reply dispatch(std::string_view command, const nlohmann::json& args);

private:
    HostDatabase database_;
};

}  // namespace tallio::services
