#include "store/database_address.hpp"

#include <string>

namespace tallio::store {

namespace {
constexpr std::string_view kScheme = "sqlite:";
}

Result<std::string_view> database_file_name(std::string_view address) {
    if (!address.starts_with(kScheme)) {
        return fail("invalid database address " + std::string(address) + ": expected sqlite:NAME");
    }
    const std::string_view name = address.substr(kScheme.size());
    const bool plain_name = !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
                            name.find("..") == name.npos && name != "." &&
                            !std::filesystem::path(name).has_root_path();
    if (!plain_name) {
        return fail("invalid database address " + std::string(address) +
                    ": the name must be a file inside the configuration folder");
    }
    return name;
}

}  // namespace tallio::store
