#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

namespace tallio::host {

// The program's one window, "main": the web view showing the embedded page.
struct MainWindow {
    GtkWindow* window;
    WebKitWebView* view;
};

// What WebKit automation may do in this run.
enum class Automation {
    off,        // the shipped build
    available,  // a test build started by hand: it offers the web inspector, and nothing drives it
    driven,     // a test build launched by WebKitWebDriver
};

// Creates the window with its web view, still empty and not yet shown: the view can start loading
// (and its web process can start) while the rest of the program gets ready.
MainWindow build_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                             Automation automation);

// Shows the window. `before_showing` may place the window and hand it to the application first; the
// application's loop ends when it is closed.
void show_main_window(const MainWindow& main_window, const std::function<void(GtkWindow*)>& before_showing);

// Starts loading the embedded entry page into the window.
void load_entry_page(const MainWindow& main_window);

}  // namespace tallio::host
