#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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

// Creates and shows the window, still empty. Closing it quits the GTK loop.
MainWindow open_main_window(WebKitWebContext* context, WebKitUserContentManager* content,
                            Automation automation);

// Starts loading the embedded entry page into the window.
void load_entry_page(const MainWindow& main_window);

}  // namespace tallio::host
