#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "services/verifiable/record_mode.hpp"

// Where records are sent: the tax agency's published addresses of the service for systems that send
// their records (SistemaFacturacion.wsdl, service sfVerifactu, ports SistemaVerifactu and
// SistemaVerifactuPruebas, for access with a personal or company certificate).
namespace tallio::services::verifiable {

inline constexpr std::string_view kProductionAddress =
    "https://www1.agenciatributaria.gob.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";
inline constexpr std::string_view kTestAddress =
    "https://prewww1.aeat.es/wlpl/TIKE-CONT/ws/SistemaFacturacion/VerifactuSOAP";

struct AgencyEndpoint {
    std::string url;
    std::string
        trusted_authority;  // a PEM file of authorities to trust instead of the system's; usually empty
};

// Reads a variable of the process environment.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// Whether this build lets TALLIO_AEAT_URL and TALLIO_AEAT_CA replace the address and the trusted
// authority: only the end-to-end test build (TALLIO_AUTOMATION); the shipped build never does.
bool agency_overrides_allowed();

// The address of `environment`; with `overrides_allowed`, TALLIO_AEAT_URL and TALLIO_AEAT_CA (read
// through `read`) replace the address and the trusted authority when set and not empty.
AgencyEndpoint agency_endpoint(AgencyEnvironment environment, bool overrides_allowed,
                               const EnvironmentReader& read);

// The same with this build's rule and the process environment.
AgencyEndpoint agency_endpoint(AgencyEnvironment environment);

}  // namespace tallio::services::verifiable
