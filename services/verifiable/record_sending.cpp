#include "services/verifiable/record_sending.hpp"

#include "services/about/system_identity.hpp"
#include "services/verifiable/record_mode.hpp"
#include "store/connection.hpp"

namespace tallio::services::verifiable {
namespace {

about::SystemIdentity identity_of(const FolderResolver& folders) {
    auto installation = about::installation_number(folders);
    return about::system_identity(installation ? installation.value() : std::string("1"));
}

}  // namespace

RecordSending::RecordSending(const FolderResolver& folders, CredentialSource credential)
    : sender_(
          [&folders]() -> Result<store::Connection> {
              const auto config = TRY(app_config_dir(folders));
              return store::open_connection(config / kDatabaseFileName, store::kHostLockWait);
          },
          [credential = std::move(credential)](sqlite3* db) -> std::unique_ptr<AgencyTransport> {
              const auto mode = read_record_mode(db);
              const auto environment = mode ? mode->environment : AgencyEnvironment::production;
              return std::make_unique<CurlTransport>(agency_endpoint(environment), credential);
          },
          identity_of(folders), clock_) {}

}  // namespace tallio::services::verifiable
