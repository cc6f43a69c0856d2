#include "services/dispatcher.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/about/about_commands.hpp"
#include "services/app_data_commands.hpp"
#include "services/backup/backup_commands.hpp"
#include "services/certificate/certificate_commands.hpp"
#include "services/contrast/contrast_commands.hpp"
#include "services/einvoice/einvoice_commands.hpp"
#include "services/expenses/einvoice_commands.hpp"
#include "services/expenses/receipt_commands.hpp"
#include "services/locale/locale_commands.hpp"
#include "services/page_files/page_files_commands.hpp"
#include "services/settings/settings_commands.hpp"
#include "services/verifiable/record_mode.hpp"
#include "services/verifiable/sending_commands.hpp"
#include "services/verifiable/verifiable_commands.hpp"

namespace tallio::services {
namespace {

// A restore's steps, as its observer hears them: checked … finished.
constexpr int kRestoreSteps = static_cast<int>(backup::RestoreStep::finished) + 1;

Reply create_backup_command(HostDatabase& database, const nlohmann::json& args) {
    return reply_of(backup::create_backup_command(database.folders(), args));
}

Reply list_backups_command(HostDatabase& database, const nlohmann::json&) {
    return reply_of(backup::list_backups_command(database.folders()));
}

Reply inspect_backup_command(HostDatabase& database, const nlohmann::json& args) {
    return reply_of(backup::inspect_backup_command(database.folders(), args));
}

Reply set_verifiable_settings_command(HostDatabase& database, const nlohmann::json& args) {
    return verifiable::set_verifiable_settings_command(database, args);
}

// Issuing and cancelling may queue a record for the tax agency: the sender looks once it is committed.
Reply issue_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                            const nlohmann::json& args) {
    auto reply = verifiable::issue_invoice_command(database, keeper, args);
    if (reply) verifiable::record_queued();
    return reply;
}

Reply cancel_invoice_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                             const nlohmann::json& args) {
    auto reply = verifiable::cancel_invoice_command(database, keeper, args);
    if (reply) verifiable::record_queued();
    return reply;
}

Reply run_anomaly_checks_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                 const nlohmann::json& args) {
    return verifiable::run_anomaly_checks_command(database, keeper, args);
}

Reply export_invoice_records_command(HostDatabase& database, certificate::PasswordKeeper& keeper,
                                     const nlohmann::json& args) {
    return verifiable::export_invoice_records_command(database, keeper, args);
}

Reply get_record_mode_command(HostDatabase& database, const nlohmann::json& args) {
    return verifiable::get_record_mode_command(database, args);
}

Reply set_record_mode_command(HostDatabase& database, const nlohmann::json& args) {
    return verifiable::set_record_mode_command(database, args);
}

using Handler = Reply (*)(HostDatabase&, const nlohmann::json&);

constexpr auto kCommands = std::to_array<std::pair<std::string_view, Handler>>({
    {"ensure_app_data", ensure_app_data_command},
    {"get_company_settings", get_company_settings_command},
    {"save_company_settings", save_company_settings_command},
    {"copy_logo_to_assets", copy_logo_to_assets_command},
    {"resolve_asset_path", resolve_asset_path_command},
    {"write_file_base64", write_file_base64_command},
    {"write_file_bytes", write_file_bytes_command},
    {"get_locale_pref", get_locale_pref_command},
    {"set_locale_pref", set_locale_pref_command},
    {"get_contrast_pref", get_contrast_pref_command},
    {"set_contrast_pref", set_contrast_pref_command},
    {"create_backup", create_backup_command},
    {"list_backups", list_backups_command},
    {"inspect_backup", inspect_backup_command},
    {"get_verifiable_settings", verifiable::get_verifiable_settings_command},
    {"set_verifiable_settings", set_verifiable_settings_command},
    {"get_invoice_records", verifiable::get_invoice_records_command},
    {"verify_invoice_records", verifiable::verify_invoice_records_command},
    {"get_sending_status", verifiable::get_sending_status_command},
    {"get_record_sending", verifiable::get_record_sending_command},
    {"correct_record_sending", verifiable::correct_record_sending_command},
    {"export_einvoice", einvoice::export_einvoice_command},
    {"check_record_signatures", verifiable::check_record_signatures_command},
    {"get_about_info", about::get_about_info_command},
    {"check_receipt", expenses::check_receipt_command},
    {"attach_receipt", expenses::attach_receipt_command},
    {"list_receipts", expenses::list_receipts_command},
    {"detach_receipt", expenses::detach_receipt_command},
    {"open_receipt", expenses::open_receipt_command},
    {"read_einvoice", expenses::read_einvoice_command},
    {"get_record_mode", get_record_mode_command},
    {"set_record_mode", set_record_mode_command},
});

using CertificateHandler = Reply (*)(HostDatabase&, certificate::PasswordKeeper&, const nlohmann::json&);

// The commands that reach the user's certificate's password keeper: the certificate's own, and those that
// sign with it.
constexpr auto kCertificateCommands = std::to_array<std::pair<std::string_view, CertificateHandler>>({
    {"inspect_certificate", certificate::inspect_certificate_command},
    {"import_certificate", certificate::import_certificate_command},
    {"describe_certificate", certificate::describe_certificate_command},
    {"unlock_certificate", certificate::unlock_certificate_command},
    {"remove_certificate", certificate::remove_certificate_command},
    // Records and events are signed with the kept certificate.
    {"issue_invoice", issue_invoice_command},
    {"cancel_invoice", cancel_invoice_command},
    {"run_anomaly_checks", run_anomaly_checks_command},
    {"export_invoice_records", export_invoice_records_command},
});

// The commands added after the first version that write a file the page names.
constexpr std::array<std::string_view, 3> kWritesAChosenPath = {"create_backup", "export_invoice_records",
                                                                "export_einvoice"};

}  // namespace

Status CommandDispatcher::check_chosen(std::string_view command, const nlohmann::json& args) const {
    if (std::find(kWritesAChosenPath.begin(), kWritesAChosenPath.end(), command) == kWritesAChosenPath.end())
        return {};
    if (!args.is_object() || !args.contains("path") || !args["path"].is_string()) return {};
    const std::string path = args["path"].get<std::string>();
    std::vector<std::filesystem::path> own;
    if (auto data = app_data_dir(database_.folders())) own.push_back(data.value());
    if (chosen_->allows(path, own)) return {};
    return fail(
        std::string(command) +
        ": the path was not chosen in a save dialog and is not in the program's folders; choose the place "
        "again");
}

Reply CommandDispatcher::dispatch(std::string_view command, const nlohmann::json& args) {
    if (auto chosen = check_chosen(command, args); !chosen) return chosen.failure();
    if (command == "restore_backup") {
        // The host's kept connection must not hold the file being replaced; the next command reopens it.
        database_.close();
        const auto observe = [this, command](backup::RestoreStep step) {
            if (progress_) progress_(command, static_cast<int>(step) + 1, kRestoreSteps);
        };
        return reply_of(backup::restore_backup_command(database_.folders(), args, while_closed_, observe));
    }
    for (const auto& [name, handler] : kCommands) {
        if (name == command) return handler(database_, args);
    }
    for (const auto& [name, handler] : kCertificateCommands) {
        if (name == command) return handler(database_, *passwords_, args);
    }
    return fail("command " + std::string(command) + " not found");
}

}  // namespace tallio::services
