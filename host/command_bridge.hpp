#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "base/reply.hpp"
#include "host/dialog_service.hpp"
#include "host/pending_reply.hpp"
#include "services/command_lanes.hpp"
#include "store/sql_service.hpp"

namespace tallio::host {

// The page's way to the native side: window.__TALLIO_IPC__.invoke(cmd, args) posts {cmd, args}
// to the "tallio" message handler of the main view, and every post gets exactly one answer.
// Nothing waits on the main thread: host commands run on the bridge's lanes (services/command_lanes.hpp:
// reads never wait behind a write, long work has workers of its own), SQL commands on the SQL service's
// workers, dialogs without a nested loop; each answers its parked reply on the main thread when it is
// done. Long host commands tell the page how far they have come: a "tallio:progress" event on the
// page's window, whose detail is {command, done, total} (total 0: under way, steps not counted).
class CommandBridge {
public:
    // Runs on a host worker before any host command; when it fails, every host command fails with its
    // message instead of running.
    using HostStart = services::CommandLanes::Start;

    // Injects the bridge into the pages of `view`, which must have been built with `content`. The page
    // may send commands at once: host commands wait for `host_start`. `while_closed` runs a restore's
    // file replacement while the SQL service's connection is closed; `passwords` keeps the certificate's
    // password.
    CommandBridge(WebKitUserContentManager* content, WebKitWebView* view,
                  const services::FolderResolver& folders, services::backup::ReplaceWhileClosed while_closed,
                  store::SqlService& sql, DialogService& dialogs,
                  std::shared_ptr<services::ChosenPaths> chosen,
                  std::shared_ptr<services::certificate::PasswordKeeper> passwords, HostStart host_start);
    ~CommandBridge();
    CommandBridge(const CommandBridge&) = delete;
    CommandBridge& operator=(const CommandBridge&) = delete;

private:
    static gboolean on_message(WebKitUserContentManager* content, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
    void serve(WebKitUserContentManager* content, JSCValue* message, PendingReply& reply);
    // Parks the reply until the service answers through `answer_parked`, and starts the service.
    template <typename Start>
    void run_service(PendingReply& reply, Start start);
    void answer_parked(std::uint64_t id, const Reply& reply);
    // Answers the parked reply from any thread, through the main loop.
    void answer_parked_later(std::uint64_t id, Reply reply);
    // Tells the page, through the main loop, how far a long host command has come.
    void send_progress_later(std::string_view command, int done, int total);

    store::SqlService& sql_;
    DialogService& dialogs_;
    WebKitUserContentManager* content_;
    WebKitWebView* view_;
    // Calls waiting for a service, by id; touched on the main thread only.
    std::map<std::uint64_t, PendingReply> parked_;
    std::uint64_t next_id_ = 1;
    // Runs the host commands. Declared last, so its threads end (after the commands already queued)
    // before anything they use goes away.
    services::CommandLanes host_lanes_;
};

}  // namespace tallio::host
