#include "services/command_lanes.hpp"

#include <exception>
#include <latch>
#include <utility>

namespace tallio::services {
namespace {

struct LaneOf {
    std::string_view command;
    Lane lane;
};

constexpr auto kLanes = std::to_array<LaneOf>({
    {"ensure_app_data", Lane::quick},
    {"get_company_settings", Lane::quick},
    {"resolve_asset_path", Lane::quick},
    {"get_locale_pref", Lane::quick},
    {"get_contrast_pref", Lane::quick},
    // The contrast choice is a small file of its own, written whole: it never waits for the database.
    {"set_contrast_pref", Lane::quick},
    {"list_backups", Lane::quick},
    {"get_verifiable_settings", Lane::quick},
    {"get_invoice_records", Lane::quick},
    {"get_record_mode", Lane::quick},
    {"get_sending_status", Lane::quick},
    {"get_record_sending", Lane::quick},
    // The installation number is a small file of its own, made once.
    {"get_about_info", Lane::quick},
    {"list_receipts", Lane::quick},
    {"open_receipt", Lane::quick},
    // Reads a chosen file (at most 15 MB) and looks up its seller among the suppliers.
    {"read_einvoice", Lane::quick},
    {"save_company_settings", Lane::write},
    {"copy_logo_to_assets", Lane::write},
    {"set_locale_pref", Lane::write},
    {"set_verifiable_settings", Lane::write},
    {"set_record_mode", Lane::write},
    {"issue_invoice", Lane::write},
    {"cancel_invoice", Lane::write},
    {"correct_record_sending", Lane::write},
    // Reads the chosen file whole (at most 15 MB), stores it and links it.
    {"attach_receipt", Lane::write},
    {"detach_receipt", Lane::write},
    // The certificate's commands read a small file and may wait for the desktop's keyring.
    {"inspect_certificate", Lane::write},
    {"import_certificate", Lane::write},
    {"describe_certificate", Lane::write},
    {"unlock_certificate", Lane::write},
    {"remove_certificate", Lane::write},
    {"create_backup", Lane::backup},
    // Reads a whole backup offered for a restore (seconds for a large one).
    {"inspect_backup", Lane::backup},
    {"verify_invoice_records", Lane::records},
    {"check_record_signatures", Lane::records},
    {"run_anomaly_checks", Lane::records},
    {"export_invoice_records", Lane::records},
    {"export_einvoice", Lane::records},
    {"write_file_base64", Lane::files},
    {"write_file_bytes", Lane::files},
    // Reads a chosen file whole (at most 15 MB); no database.
    {"check_receipt", Lane::files},
    {"restore_backup", Lane::restore},
});

// The lanes a restore waits for and holds back: every one that may open the database.
constexpr std::array<Lane, 4> kDatabaseLanes = {Lane::quick, Lane::write, Lane::backup, Lane::records};

bool is_long(Lane lane) { return lane == Lane::backup || lane == Lane::records || lane == Lane::restore; }

// Where a restore meets the lanes it holds back: each lane parks on it once what it had before has run,
// and the restore runs once all are parked, then lets them go.
struct RestoreBarrier {
    std::latch parked{kDatabaseLanes.size()};
    std::latch ended{1};
};

}  // namespace

Lane lane_of(std::string_view command) {
    for (const auto& [name, lane] : kLanes) {
        if (name == command) return lane;
    }
    return Lane::quick;
}

CommandLanes::CommandLanes(const FolderResolver& folders, backup::ReplaceWhileClosed while_closed,
                           Start start, ProgressSink progress, std::shared_ptr<ChosenPaths> chosen,
                           std::shared_ptr<certificate::PasswordKeeper> passwords)
    : progress_(std::move(progress)), started_(start_outcome_.get_future().share()) {
    for (auto& worker : workers_)
        worker = std::make_unique<Worker>(folders, while_closed, progress_, chosen, passwords);
    worker(Lane::quick).thread.post([this, start = std::move(start)] {
        try {
            start_outcome_.set_value(start());
        } catch (const std::exception& error) {
            start_outcome_.set_value(fail(std::string("command failed: ") + error.what()));
        }
    });
}

CommandLanes::~CommandLanes() {
    for (auto& worker : workers_) worker->thread.finish();
}

void CommandLanes::run(std::string command, nlohmann::json args, Done done) {
    const Lane lane = lane_of(command);
    if (lane == Lane::restore) return run_restore(std::move(command), std::move(args), std::move(done));
    const std::lock_guard lock(posting_);
    worker(lane).thread.post([this, lane, command = std::move(command), args = std::move(args),
                              done = std::move(done)] { done(serve(lane, command, args)); });
}

void CommandLanes::run_restore(std::string command, nlohmann::json args, Done done) {
    auto barrier = std::make_shared<RestoreBarrier>();
    const std::lock_guard lock(posting_);
    for (const Lane lane : kDatabaseLanes) {
        worker(lane).thread.post([barrier] {
            barrier->parked.count_down();
            barrier->ended.wait();
        });
    }
    worker(Lane::restore)
        .thread.post(
            [this, barrier, command = std::move(command), args = std::move(args), done = std::move(done)] {
                barrier->parked.wait();
                // The parked lanes' connections must not hold the file being replaced; each opens it again.
                for (const Lane lane : kDatabaseLanes) worker(lane).dispatcher.close_database();
                Reply reply = serve(Lane::restore, command, args);
                // The restore's answer goes out before any command sent after it runs (the lanes are
                // released when this goes), so the page hears of the restore first.
                struct Release {
                    RestoreBarrier& barrier;
                    ~Release() { barrier.ended.count_down(); }
                } release{*barrier};
                done(std::move(reply));
            });
}

Reply CommandLanes::serve(Lane lane, const std::string& command, const nlohmann::json& args) {
    const Status& ready = started_.get();
    if (!ready) return ready.failure();
    try {
        if (is_long(lane) && progress_) progress_(command, 0, 0);
        return worker(lane).dispatcher.dispatch(command, args);
    } catch (const std::exception& error) {
        return fail(std::string("command failed: ") + error.what());
    }
}

}  // namespace tallio::services
