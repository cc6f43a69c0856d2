#include "services/verifiable/host_signing.hpp"

namespace tallio::services::verifiable {

Result<RecordSigning> host_record_signing(HostDatabase& database) {
    auto system = about::system_identity(TRY(about::installation_number(database.folders())));
    return RecordSigning{std::move(system), []() -> Result<certificate::Credential> {
                             return fail("no hay ningún certificado importado");
                         }};
}

}  // namespace tallio::services::verifiable
