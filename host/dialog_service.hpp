#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "store/result.hpp"

namespace tallio::host {

// Native open-file, save-file and message dialogs for the page, modal to the main window.
// Dialogs are shown without a nested loop: the window keeps serving the page while one is open.
class DialogService {
public:
    // Called once on the main thread with the dialog's answer: a path, a list of paths, or null.
    using Completion = std::function<void(Result<nlohmann::json>)>;

    explicit DialogService(GtkWindow* parent) : parent_(parent) {}

    // `operation` is "open", "save" or "message".
    void handle(std::string_view operation, const nlohmann::json& args, Completion done);

private:
    GtkWindow* parent_;
};

}  // namespace tallio::host
