#pragma once

#include <filesystem>

#include "store/result.hpp"

namespace tallio::services {

// The platform's per-user base folders, before the application identifier is appended.
// The host implements it with the platform's conventions; tests point it at temporary folders.
class FolderResolver {
public:
    virtual ~FolderResolver() = default;
    virtual Result<std::filesystem::path> user_data_dir() const = 0;
    virtual Result<std::filesystem::path> user_config_dir() const = 0;
};

// Last component of the data and configuration folders.
inline constexpr const char* kAppIdentifier = "app.tallio.local";

}  // namespace tallio::services
