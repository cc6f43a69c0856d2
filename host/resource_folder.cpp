#include "host/resource_folder.hpp"

namespace tallio::host {

std::filesystem::path resource_folder() { return TALLIO_RESOURCE_DIR; }

}  // namespace tallio::host
