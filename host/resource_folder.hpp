#pragma once

#include <filesystem>

namespace tallio::host {

// The folder of the program's read-only resources, fixed when the program is built: a folder of
// its own in the build tree, a folder under /usr/share once installed. Never the executable's
// folder, whose neighbours (build files, other programs) the page has no business reading.
std::filesystem::path resource_folder();

}  // namespace tallio::host
