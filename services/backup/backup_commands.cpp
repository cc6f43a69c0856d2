#include "services/backup/backup_commands.hpp"

#include <filesystem>

#include "services/backup/backup_json.hpp"
#include "services/backup/backup_list.hpp"
#include "services/backup/create_backup.hpp"
#include "services/command_arguments/arguments.hpp"
#include "services/host_database.hpp"
#include "services/verifiable/event_log.hpp"
#include "services/verifiable/host_signing.hpp"

namespace tallio::services::backup {

Result<nlohmann::ordered_json> create_backup_command(const FolderResolver& folders,
                                                     const nlohmann::json& args) {
    auto places = TRY(backup_places(folders));
    const bool to_path = args.is_object() && args.contains("path") && !args["path"].is_null();
    if (!to_path) {
        auto made = TRY(create_backup(places, BackupKind::manual, Clock::now()));
        return to_json(made);
    }
    auto path = TRY(command_arguments("create_backup", args).text("path", "a string"));
    auto made = TRY(create_backup_at(places, path, Clock::now()));
    return to_json(made);
}

Result<nlohmann::ordered_json> list_backups_command(const FolderResolver& folders) {
    auto places = TRY(backup_places(folders));
    return to_json(list_backups(places.backups_dir));
}

Result<nlohmann::ordered_json> inspect_backup_command(const FolderResolver& folders,
                                                      const nlohmann::json& args) {
    auto path = TRY(command_arguments("inspect_backup", args).text("path", "a string"));
    auto places = TRY(backup_places(folders));
    return to_json(TRY(inspect_backup(places, path)));
}

namespace {

// The restore is an event of the restored data's log (records kept on this machine). The data is
// already restored: an event that cannot be written is not made.
void record_restore_event(const FolderResolver& folders, const std::string& path) {
    HostDatabase database(folders);
    // The restore does not reach the password of the kept certificate: its event is signed only when
    // a later version hands it over.
    certificate::SessionPasswordKeeper no_password;
    const auto signing = verifiable::host_record_signing(database, no_password);
    const auto db = database.connection();
    if (!signing || !db) return;
    const std::string name = std::filesystem::path(path).filename().string();
    (void)verifiable::record_event(
        db.value(), verifiable::NewEvent{verifiable::EventType::backup_restored, {}, "Copia " + name},
        signing.value(), verifiable::local_now());
}

}  // namespace

Result<nlohmann::ordered_json> restore_backup_command(const FolderResolver& folders,
                                                      const nlohmann::json& args,
                                                      const ReplaceWhileClosed& while_closed,
                                                      const RestoreObserver& observe) {
    auto path = TRY(command_arguments("restore_backup", args).text("path", "a string"));
    auto places = TRY(backup_places(folders));
    auto restored = TRY(restore_backup(places, path, Clock::now(), while_closed, observe));
    record_restore_event(folders, path);
    return to_json(restored);
}

}  // namespace tallio::services::backup
