#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/folders.hpp"
#include "store/result.hpp"

namespace tallio::services {

// The contrast the user chose for the interface, kept in display.json in the configuration folder:
// "more" (the high-contrast colours) or "standard". Nothing when no choice was made, or the file
// cannot be read as one: the interface then follows the system's contrast setting. Fails only when
// there is no configuration folder.
Result<std::optional<std::string>> get_contrast_pref(const FolderResolver& folders);

// Keeps "more" or "standard" (trimmed, lower-cased); any other value is refused. The file is
// written aside and renamed over the old one, so it is never found half written.
Status set_contrast_pref(const FolderResolver& folders, std::string_view contrast);

}  // namespace tallio::services
