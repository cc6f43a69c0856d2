#include "host/xdg_folders.hpp"

#include <glib.h>

namespace tallio::host {

namespace {

Result<std::filesystem::path> folder(const gchar* path) {
    if (path == nullptr || *path == '\0') return fail("unknown path");
    return std::filesystem::path(path);
}

}  // namespace

Result<std::filesystem::path> XdgFolders::user_data_dir() const { return folder(g_get_user_data_dir()); }

Result<std::filesystem::path> XdgFolders::user_config_dir() const { return folder(g_get_user_config_dir()); }

}  // namespace tallio::host
