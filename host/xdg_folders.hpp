#pragma once

#include <filesystem>

#include "services/folders.hpp"

namespace tallio::host {

// The per-user base folders of the freedesktop conventions, as GLib resolves them.
class XdgFolders final : public services::FolderResolver {
public:
    Result<std::filesystem::path> user_data_dir() const override;
    Result<std::filesystem::path> user_config_dir() const override;
};

}  // namespace tallio::host
