#include "host/desktop_opener.hpp"

#include <gio/gio.h>

#include <memory>
#include <utility>

#include "host/gobject_ptr.hpp"

namespace tallio::host {

namespace {

struct Launch {
    std::string path;
    std::function<void(Reply)> done;
};

void launched(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri_finish(result, &error)) {
        launch->done(JsonText{"null"});
        return;
    }
    std::string message = "no application opened " + launch->path;
    if (error != nullptr) {
        message += ": ";
        message += error->message;
        g_error_free(error);
    }
    launch->done(fail(message));
}

}  // namespace

void open_with_desktop(GtkWidget* shown_in, const std::string& path, std::function<void(Reply)> done) {
    GFile* file = g_file_new_for_path(path.c_str());
    const GCharPtr uri(g_file_get_uri(file));
    g_object_unref(file);
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gtk_widget_get_display(shown_in));
    g_app_info_launch_default_for_uri_async(uri.get(), G_APP_LAUNCH_CONTEXT(context), nullptr, launched,
                                            new Launch{path, std::move(done)});
    g_object_unref(context);
}

}  // namespace tallio::host
