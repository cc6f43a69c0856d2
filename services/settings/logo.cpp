#include "services/settings/logo.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

#include "services/file_io.hpp"
#include "services/text.hpp"
#include "store/statement.hpp"

namespace tallio::services {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 5> kImageExtensions = {"png", "jpg", "jpeg", "webp", "gif"};

bool names_regular_file(const fs::path& path) {
    if (check_os_path(path)) return false;
    std::error_code error;
    return fs::is_regular_file(fs::status(path, error));
}

// Importing the stored logo itself must not truncate it, so such a copy is skipped.
std::error_code copy_over(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    if (fs::equivalent(source, destination, error)) return {};
    fs::copy_file(source, destination, fs::copy_options::overwrite_existing, error);
    return error;
}

Status record_logo_path(HostDatabase& database) {
    auto db = database.connection();
    if (!db) return db.failure();
    auto updated = store::run_with_text(
        db.value(), "UPDATE company_settings SET logo_path = ?1, updated_at = datetime('now') WHERE id = 1",
        kStoredLogoPath);
    if (!updated) return fail("update logo_path: " + updated.error());
    return {};
}

// Component-wise prefix test, so "/data/app2" does not count as inside "/data/app".
bool starts_with_folder(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

std::string image_extension(const fs::path& path) {
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return "";
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return to_lower(name.substr(dot + 1));
}

Result<std::string> copy_logo_to_assets(HostDatabase& database, std::string_view source_path) {
    const std::string trimmed = trim_white_space(source_path);
    const fs::path source(trimmed);
    if (!names_regular_file(source)) return fail("source is not a file: " + trimmed);

    const std::string extension = image_extension(source);
    if (std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) == kImageExtensions.end()) {
        return fail("unsupported image type '." + extension + "' (allowed: png, jpg, jpeg, webp, gif)");
    }

    auto assets = assets_dir(database.folders());
    if (!assets) return assets.failure();
    if (const std::error_code error = copy_over(source, assets.value() / "user_logo.png")) {
        return fail("copy logo: " + error.message());
    }

    TALLIO_TRY_STATUS(record_logo_path(database));
    return std::string(kStoredLogoPath);
}

Result<std::string> resolve_asset_path(const FolderResolver& folders, std::string_view relative) {
    std::string cleaned = trim_white_space(relative);
    cleaned.erase(0, cleaned.find_first_not_of('/'));
    if (cleaned.find("..") != std::string::npos) return fail("path traversal denied");

    auto data = app_data_dir(folders);
    if (!data) return data.failure();
    const fs::path joined = data.value() / cleaned;
    if (!starts_with_folder(joined, data.value())) return fail("path outside data dir");
    return path_text(joined);
}

}  // namespace tallio::services
