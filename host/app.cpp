#include "host/app.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.hpp"
#include "host/app_scheme.hpp"
#include "host/asset_scheme.hpp"
#include "host/automation.hpp"
#include "host/command_bridge.hpp"
#include "host/dialog_service.hpp"
#include "host/embedded_bundle.hpp"
#include "host/gobject_ptr.hpp"
#include "host/headless/page_language.hpp"
#include "host/headless/painting_choice.hpp"
#include "host/main_thread.hpp"
#include "host/main_window.hpp"
#include "host/resource_folder.hpp"
#include "host/secret_keeper.hpp"
#include "host/single_instance.hpp"
#include "host/web_language.hpp"
#include "host/window_memory.hpp"
#include "host/xdg_folders.hpp"
#include "services/app_data.hpp"
#include "services/backup/automatic_backup.hpp"
#include "services/backup/restore_backup.hpp"
#include "services/certificate/certificate_store.hpp"
#include "services/folders.hpp"
#include "services/verifiable/operation_log.hpp"
#include "services/verifiable/record_sending.hpp"
#include "services/verifiable/sending_commands.hpp"
#include "store/sql_service.hpp"

namespace tallio::host {

namespace {

// A test build is driven only when WebKitWebDriver launched it: the driver reaches the program
// through WebKit's inspector server, whose address it hands over in this variable. Started any
// other way, a test build leaves its page undriven, so the page can print (WebKit ignores a
// driven page's print requests).
Automation automation() {
    if (!TALLIO_AUTOMATION_BUILD) return Automation::off;
    return g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr ? Automation::driven : Automation::available;
}

int stop(const std::string& reason) {
    std::cerr << "error while running TALLIO Local: " << reason << std::endl;
    return 1;
}

// The folders whose files asset URLs may reach: the data and configuration folders, the local
// data folder (the data folder here) and the program's resource folder.
AssetScope asset_scope(const services::FolderResolver& folders) {
    std::vector<std::filesystem::path> roots;
    if (auto data = services::app_data_dir(folders)) roots.push_back(data.value());
    if (auto config = services::app_config_dir(folders)) roots.push_back(config.value());
    roots.push_back(resource_folder());
    return AssetScope(std::move(roots));
}

// An automatic backup when one is due; a failure leaves things as they were and is not reported
// (the program keeps no log), and the next start or quit tries again.
void back_up_if_due(const XdgFolders& folders) {
    if (auto places = services::backup::backup_places(folders)) {
        (void)services::backup::run_automatic_backup(places.value(), services::backup::Clock::now());
    }
}

// The text of config.json, or nothing when it cannot be read (a first start).
std::string read_config_text(const services::FolderResolver& folders) {
    auto config = services::app_config_dir(folders);
    if (!config) return {};
    auto text = base::read_whole_file(config.value() / "config.json");
    return text ? text.value() : std::string();
}

// The small file that keeps the window's size and place, beside the database.
std::optional<std::filesystem::path> window_memory_file(const services::FolderResolver& folders) {
    auto config = services::app_config_dir(folders);
    if (!config) return std::nullopt;
    return config.value() / "window.json";
}

// The database, opened and brought to the current schema on the SQL service's worker while the window
// is built and its page loads. The window is shown, and host commands are served, once it is open.
class DatabaseStart {
public:
    explicit DatabaseStart(store::SqlService& sql) : outcome_(opened_.get_future().share()) {
        sql.handle(store::SqlCommand::load, nlohmann::json{{"db", services::kDatabaseAddress}},
                   [this](Reply reply) {
                       opened_.set_value(reply ? Status() : Status(reply.failure()));
                       post_to_main_thread([this] { known_on_main_thread_ = true; });
                   });
    }
    DatabaseStart(const DatabaseStart&) = delete;
    DatabaseStart& operator=(const DatabaseStart&) = delete;

    // Blocks until the opening has ended (the host's command worker waits here).
    Status wait() const { return outcome_.get(); }

    // On the main thread: runs the main loop (the page loads and may send commands meanwhile) until
    // the opening has ended.
    Status serve_until_open() {
        while (!known_on_main_thread_) g_main_context_iteration(nullptr, TRUE);
        return outcome_.get();
    }

private:
    std::promise<Status> opened_;
    std::shared_future<Status> outcome_;
    bool known_on_main_thread_ = false;
};

}  // namespace

int run() {
    // Set before any thread starts (changing the environment while another thread reads it is unsafe);
    // the web processes inherit it. A choice the user made in the environment stays.
    if (painting_for("/dev/dri") == Painting::on_processor) g_setenv(kProcessorPaintingVariable, "1", FALSE);
    XdgFolders folders;
    // No command line is read here (main answers --help and --version): GTK gets no arguments,
    // and the names are fixed. The window's class is the identifier, which the desktop entry
    // names as its StartupWMClass.
    g_set_prgname("tallio-local");
    g_set_application_name("TALLIO Local");
    if (!gtk_init_check(nullptr, nullptr)) return stop("cannot open the display");
    gdk_set_program_class(services::kAppIdentifier);

    // A second start with the same folders ends here, before it opens the database.
    const auto instance = SingleInstance::claim(folders);
    if (!instance) return 0;

    // A restore the program was killed in is finished (or undone) before anything opens the database.
    if (auto places = services::backup::backup_places(folders)) {
        (void)services::backup::finish_interrupted_restore(places.value());
    }
    auto sql = store::SqlService::create([&folders] { return services::app_config_dir(folders); },
                                         store::app_migrations());
    DatabaseStart database(*sql);

    const Bundle bundle(embedded_bundle());
    const AssetScope assets = asset_scope(folders);

    GObjectPtr<WebKitWebContext> context(webkit_web_context_new());
    // The page's date fields read and write dates as the interface language does, whatever the
    // system's language (the bridge follows a change of it).
    set_page_language(context.get(), kept_interface_language(read_config_text(folders)));
    register_app_scheme(context.get(), bundle);
    register_asset_scheme(context.get(), assets);

    GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    const Automation automation_mode = automation();
    const MainWindow main_window = build_main_window(context.get(), content.get(), automation_mode);
    // Kept apart from the window: a window closed before it was shown is gone by the time it is checked.
    GtkWidget* window_left = GTK_WIDGET(main_window.window);
    g_object_add_weak_pointer(G_OBJECT(window_left), reinterpret_cast<gpointer*>(&window_left));
    // Where the dialogs record the user's choices, which the newer file commands write only to.
    const auto chosen = std::make_shared<services::ChosenPaths>();
    DialogService dialogs(main_window.window, *chosen);
    // Once the database is open, the host commands' start first lays out the data folders (the setup
    // hook); the page asks again at its start and shows any failure itself. A database that did not open
    // fails every host command, and nothing is laid out.
    const auto while_closed = [&sql](const std::function<Status()>& replace) {
        return sql->run_closed(services::kDatabaseAddress, replace);
    };
    // The certificate's password: in the desktop's keyring, or this session's memory where there is none.
    const auto config_folder = services::app_config_dir(folders);
    const auto passwords = std::make_shared<SecretKeeper>(
        config_folder ? services::path_text(config_folder.value()) : std::string());
    CommandBridge bridge(content.get(), main_window.view, folders, while_closed, *sql, dialogs, chosen,
                         passwords, [&database, &folders]() -> Status {
                             TRY(database.wait());
                             (void)services::ensure_app_data(folders);
                             return Status();
                         });
    if (automation_mode == Automation::driven) allow_automation(context.get(), main_window.view);
    load_entry_page(main_window);

    const Status opened = database.serve_until_open();
    if (window_left == nullptr) {
        // Asked to end before there was anything to show.
        sql->close_all();
        return 0;
    }
    g_object_remove_weak_pointer(G_OBJECT(window_left), reinterpret_cast<gpointer*>(&window_left));
    if (!opened) {
        gtk_widget_destroy(window_left);
        return stop(opened.error());
    }

    WindowMemory memory(window_memory_file(folders));
    show_main_window(main_window, [&](GtkWindow* window) {
        memory.restore(window);
        instance->adopt(window);
    });
    std::thread start_backup([&folders] { back_up_if_due(folders); });
    // Records sent to the tax agency go from a thread of their own; each start tries at once whatever
    // was left unsent.
    services::verifiable::RecordSending sending(folders, [&folders, passwords] {
        return services::certificate::current_credential(folders, *passwords);
    });
    services::verifiable::set_record_queued_hook([&sending] { sending.wake(); });
    sending.start();
    // The event log of records kept on this machine: the start now, a summary every six hours, the end.
    services::verifiable::OperationLog operation_log(folders, passwords, services::verifiable::local_now);
    const int status = instance->serve();
    memory.save();
    services::verifiable::set_record_queued_hook({});
    sending.stop();
    start_backup.join();
    operation_log.finish();
    sql->close_all();
    back_up_if_due(folders);
    return status;
}

}  // namespace tallio::host
