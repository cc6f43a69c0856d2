#include "host/command_bridge.hpp"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "host/bridge_script.hpp"
#include "host/desktop_opener.hpp"
#include "host/gobject_ptr.hpp"
#include "host/headless/bridge_call.hpp"
#include "host/main_thread.hpp"
#include "host/web_language.hpp"

namespace tallio::host {

namespace {

using nlohmann::json;

constexpr const char* kHandlerName = "tallio";

}  // namespace

CommandBridge::CommandBridge(WebKitUserContentManager* content, WebKitWebView* view,
                             const services::FolderResolver& folders,
                             services::backup::ReplaceWhileClosed while_closed, store::SqlService& sql,
                             DialogService& dialogs, std::shared_ptr<services::ChosenPaths> chosen,
                             std::shared_ptr<services::certificate::PasswordKeeper> passwords,
                             HostStart host_start)
    : sql_(sql),
      dialogs_(dialogs),
      content_(content),
      view_(view),
      host_lanes_(
          folders, std::move(while_closed), std::move(host_start),
          [this](std::string_view command, int done, int total) {
              send_progress_later(command, done, total);
          },
          std::move(chosen), std::move(passwords)) {
    WebKitUserScript* script =
        webkit_user_script_new(std::string(kBridgeScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, kHandlerName, nullptr);
    g_signal_connect(content_, "script-message-with-reply-received::tallio", G_CALLBACK(on_message), this);
}

CommandBridge::~CommandBridge() { g_signal_handlers_disconnect_by_data(content_, this); }

gboolean CommandBridge::on_message(WebKitUserContentManager* content, JSCValue* message,
                                   WebKitScriptMessageReply* reply, gpointer self) {
    PendingReply pending(reply, jsc_value_get_context(message));
    try {
        static_cast<CommandBridge*>(self)->serve(content, message, pending);
    } catch (const std::exception& error) {
        pending.reject(std::string("command failed: ") + error.what());
    } catch (...) {
        pending.reject("command failed");
    }
    return TRUE;
}

void CommandBridge::serve(WebKitUserContentManager* content, JSCValue* message, PendingReply& reply) {
    if (content != content_ || webkit_web_view_get_user_content_manager(view_) != content) {
        return reply.reject("command from an unknown web view");
    }
    if (!jsc_value_is_string(message)) return reply.reject("invalid command message: expected JSON text");
    const GCharPtr text(jsc_value_to_string(message));
    const std::string envelope = text != nullptr ? text.get() : "";
    const gchar* page_uri = webkit_web_view_get_uri(view_);

    auto call = read_bridge_call(envelope, page_uri != nullptr ? page_uri : "");
    if (!call) return reply.reject(call.error());

    if (const auto* sql = std::get_if<store::SqlCommand>(&call->route)) {
        return run_service(reply, [&](std::uint64_t id) {
            sql_.handle(*sql, call->args,
                        [this, id](Reply answer) { answer_parked_later(id, std::move(answer)); });
        });
    }
    if (const auto* dialog = std::get_if<DialogCommand>(&call->route)) {
        return run_service(reply, [&](std::uint64_t id) {
            dialogs_.handle(*dialog, call->args, [this, id](Reply answer) { answer_parked(id, answer); });
        });
    }
    // Once the interface language is stored, the page's date fields follow it.
    std::optional<std::string> language;
    if (call->command == "set_locale_pref" && call->args.is_object() && call->args.contains("locale") &&
        call->args["locale"].is_string())
        language = call->args["locale"].get<std::string>();
    // A receipt's file, found on a lane, is handed to the desktop's viewer here, on the main thread.
    if (call->command == "open_receipt") {
        return run_service(reply, [&](std::uint64_t id) {
            host_lanes_.run(std::move(call->command), std::move(call->args), [this, id](Reply found) {
                post_to_main_thread([this, id, found = std::move(found)] {
                    if (!found) return answer_parked(id, found);
                    const auto path = json::parse(found.value().text, nullptr, false).value("path", "");
                    open_with_desktop(GTK_WIDGET(view_), path,
                                      [this, id](Reply opened) { answer_parked(id, opened); });
                });
            });
        });
    }
    run_service(reply, [&](std::uint64_t id) {
        host_lanes_.run(std::move(call->command), std::move(call->args), [this, id, language](Reply answer) {
            if (language && answer) {
                post_to_main_thread(
                    [this, language] { set_page_language(webkit_web_view_get_context(view_), *language); });
            }
            answer_parked_later(id, std::move(answer));
        });
    });
}

template <typename Start>
void CommandBridge::run_service(PendingReply& reply, Start start) {
    const std::uint64_t id = next_id_++;
    parked_.emplace(id, std::move(reply));
    try {
        start(id);
    } catch (const std::exception& error) {
        answer_parked(id, fail(std::string("command failed: ") + error.what()));
    }
}

void CommandBridge::answer_parked_later(std::uint64_t id, Reply reply) {
    post_to_main_thread([this, id, reply = std::move(reply)] { answer_parked(id, reply); });
}

void CommandBridge::send_progress_later(std::string_view command, int done, int total) {
    const json detail = {{"command", command}, {"done", done}, {"total", total}};
    std::string script =
        "window.dispatchEvent(new CustomEvent(\"tallio:progress\", {detail: " + detail.dump() + "}));";
    post_to_main_thread([this, script = std::move(script)] {
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    });
}

void CommandBridge::answer_parked(std::uint64_t id, const Reply& result) {
    const auto it = parked_.find(id);
    if (it == parked_.end()) return;
    PendingReply reply = std::move(it->second);
    parked_.erase(it);
    try {
        reply.answer(result);
    } catch (...) {
        // The reply's destructor still fails the page's call.
    }
}

}  // namespace tallio::host
