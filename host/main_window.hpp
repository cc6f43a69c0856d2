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

// Creates and shows the window, still empty. `before_showing` may place the window and hand it to
// the application first; the application's loop ends when it is closed.
MainWindow open_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                            Automation automation, const std::function<void(GtkWindow*)>& before_showing);

// Starts loading the embedded entry page into the window.
void load_entry_page(const MainWindow& main_window);

}  // namespace tallio::host
