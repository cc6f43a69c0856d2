#include "services/verifiable/agency_endpoint.hpp"

#include <cstdlib>

namespace tallio::services::verifiable {

bool agency_overrides_allowed() { return TALLIO_AUTOMATION_BUILD != 0; }

AgencyEndpoint agency_endpoint(AgencyEnvironment environment, bool overrides_allowed,
                               const EnvironmentReader& read) {
    AgencyEndpoint endpoint{
        std::string(environment == AgencyEnvironment::test ? kTestAddress : kProductionAddress), {}};
    if (!overrides_allowed) return endpoint;
    if (auto url = read("TALLIO_AEAT_URL"); url && !url->empty()) endpoint.url = *url;
    if (auto authority = read("TALLIO_AEAT_CA"); authority && !authority->empty()) {
        endpoint.trusted_authority = *authority;
    }
    return endpoint;
}

AgencyEndpoint agency_endpoint(AgencyEnvironment environment) {
    return agency_endpoint(environment, agency_overrides_allowed(),
                           [](const char* name) -> std::optional<std::string> {
                               const char* value = std::getenv(name);
                               if (value == nullptr) return std::nullopt;
                               return std::string(value);
                           });
}

}  // namespace tallio::services::verifiable
