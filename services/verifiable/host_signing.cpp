#include "services/verifiable/host_signing.hpp"

#include "services/certificate/certificate_store.hpp"

namespace tallio::services::verifiable {

Result<RecordSigning> host_record_signing(HostDatabase& database, certificate::PasswordKeeper& keeper) {
    auto system = about::system_identity(TRY(about::installation_number(database.folders())));
    const FolderResolver& folders = database.folders();
    return RecordSigning{std::move(system), [&folders, &keeper]() -> Result<certificate::Credential> {
                             return certificate::current_credential(folders, keeper);
                         }};
}

}  // namespace tallio::services::verifiable
