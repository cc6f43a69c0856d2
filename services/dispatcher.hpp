#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/reply.hpp"
#include "services/backup/restore_backup.hpp"
#include "services/certificate/password_keeper.hpp"
#include "services/host_database.hpp"
#include "services/page_files/chosen_paths.hpp"
#include "services/progress.hpp"

namespace tallio::services {

// Serves the host's own commands by exact name. Each command resolves its folders afresh; those that
// read or write the database share one kept connection. Not thread-safe: one thread at a time serves
// its calls (a lane of CommandLanes, each with a dispatcher of its own).
class CommandDispatcher {
public:
    // `while_closed` runs a restore's file replacement while the SQL service's connection is closed;
    // `progress` hears of a restore's steps; `chosen` is where the host's dialogs record the user's
    // choices, shared by every dispatcher of the program; `passwords` keeps the certificate's password,
    // shared likewise.
    explicit CommandDispatcher(
        const FolderResolver& folders,
        backup::ReplaceWhileClosed while_closed = [](const auto& replace) { return replace(); },
        ProgressSink progress = {}, std::shared_ptr<ChosenPaths> chosen = std::make_shared<ChosenPaths>(),
        std::shared_ptr<certificate::PasswordKeeper> passwords =
            std::make_shared<certificate::SessionPasswordKeeper>())
        : database_(folders),
          chosen_(std::move(chosen)),
          passwords_(std::move(passwords)),
          while_closed_(std::move(while_closed)),
          progress_(std::move(progress)) {}

    // An unknown name fails with "command NAME not found".
    Reply dispatch(std::string_view command, const nlohmann::json& args);

    // Closes the kept connection (while another dispatcher replaces the database file); the next command
    // that needs it opens it again.
    void close_database() { database_.close(); }
    // Where the host's dialogs record the user's choices; the commands that write where the page
    // says (create_backup, export_invoice_records) write only there or into the data folder.
    ChosenPaths& chosen_paths() { return *chosen_; }

private:
    Status check_chosen(std::string_view command, const nlohmann::json& args) const;

    HostDatabase database_;
    std::shared_ptr<ChosenPaths> chosen_;
    std::shared_ptr<certificate::PasswordKeeper> passwords_;
    backup::ReplaceWhileClosed while_closed_;
    ProgressSink progress_;
};

}  // namespace tallio::services
