#include "services/verifiable/sending_commands.hpp"

#include <mutex>

#include "services/command_arguments/arguments.hpp"
#include "services/verifiable/send_queue.hpp"
#include "store/statement.hpp"

namespace tallio::services::verifiable {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kRecordId = "an integer record id";

std::mutex hook_mutex;
std::function<void()> queued_hook;

}  // namespace

void set_record_queued_hook(std::function<void()> hook) {
    std::lock_guard lock(hook_mutex);
    queued_hook = std::move(hook);
}

void record_queued() {
    std::lock_guard lock(hook_mutex);
    if (queued_hook) queued_hook();
}

Reply get_sending_status_command(HostDatabase& database, const nlohmann::json&) {
    auto db = TRY(database.connection());
    auto status = TRY(store::Statement::prepare(
        db,
        "SELECT count(*), coalesce(sum(late), 0), "
        "(SELECT last_error FROM send_queue WHERE state = 'pending' AND last_error IS NOT NULL "
        " ORDER BY attempts DESC, record_id LIMIT 1), max(next_attempt_at) "
        "FROM send_queue WHERE state = 'pending'"));
    TRY(status.step());
    const auto text_or_null = [&](int column) {
        return sqlite3_column_type(status.get(), column) == SQLITE_NULL ? Json(nullptr)
                                                                        : Json(status.column_text(column));
    };
    return json_text(Json{{"pending", sqlite3_column_int64(status.get(), 0)},
                          {"late", sqlite3_column_int64(status.get(), 1)},
                          {"last_error", text_or_null(2)},
                          {"next_attempt_at", text_or_null(3)}});
}

Reply get_record_sending_command(HostDatabase& database, const nlohmann::json& args) {
    auto id = TRY(command_arguments("get_record_sending", args).integer("recordId", kRecordId));
    auto db = TRY(database.connection());
    return json_text(TRY(sending_of(db, id)));
}

Reply correct_record_sending_command(HostDatabase& database, const nlohmann::json& args) {
    auto id = TRY(command_arguments("correct_record_sending", args).integer("recordId", kRecordId));
    auto db = TRY(database.connection());
    TRY(queue_correction(db, id));
    record_queued();
    return json_text(TRY(sending_of(db, id)));
}

}  // namespace tallio::services::verifiable
