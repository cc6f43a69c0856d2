#include "store/sql_arguments.hpp"

#include <string>

namespace tallio::store {

ArgumentReader sql_arguments(const nlohmann::json& args) {
    return ArgumentReader(args, NullMeans::absent, [](const ArgumentFault& fault) {
        if (fault.found == nullptr) return fail("missing argument: " + std::string(fault.key));
        return fail("invalid argument " + std::string(fault.key) + ": expected " +
                    std::string(fault.expected));
    });
}

}  // namespace tallio::store
