#include "host/window_memory.hpp"

#include <gdk/gdkx.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace tallio::host {

namespace {

namespace fs = std::filesystem;

// Only X11 tells a window where it is; elsewhere the position is neither kept nor restored.
bool positions_known(GtkWindow* window) {
    return GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
}

std::vector<Rectangle> monitors_of(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    std::vector<Rectangle> monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
        monitors.push_back({area.x, area.y, area.width, area.height});
    }
    return monitors;
}

std::optional<WindowGeometry> read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return read_window_geometry(text.str());
}

bool maximized(GtkWidget* widget) {
    GdkWindow* window = gtk_widget_get_window(widget);
    const auto state = window != nullptr ? gdk_window_get_state(window) : GdkWindowState{};
    return (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED)) != 0;
}

}  // namespace

void WindowMemory::restore(GtkWindow* window) {
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window, &width, &height);
    current_ = WindowGeometry{width, height, std::nullopt, std::nullopt, false};
    if (const auto kept = file_ ? read_file(*file_) : std::nullopt) {
        gtk_window_set_default_size(window, kept->width, kept->height);
        current_->width = kept->width;
        current_->height = kept->height;
        const bool placed = kept->x && kept->y && positions_known(window);
        if (placed && reachable_on({*kept->x, *kept->y, kept->width, kept->height}, monitors_of(window))) {
            gtk_window_move(window, *kept->x, *kept->y);
            // A window that stays maximised has no other place to keep than this one.
            current_->x = kept->x;
            current_->y = kept->y;
        }
        if (kept->maximized) gtk_window_maximize(window);
        current_->maximized = kept->maximized;
    }
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_state), this);
}

gboolean WindowMemory::on_configure(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto& memory = *static_cast<WindowMemory*>(self);
    // A maximised window's size is the screen's; what is kept is the size to come back to.
    if (!memory.current_ || maximized(widget)) return FALSE;
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_get_size(window, &memory.current_->width, &memory.current_->height);
    if (positions_known(window)) {
        int x = 0;
        int y = 0;
        gtk_window_get_position(window, &x, &y);
        memory.current_->x = x;
        memory.current_->y = y;
    }
    return FALSE;
}

gboolean WindowMemory::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto& memory = *static_cast<WindowMemory*>(self);
    if (memory.current_)
        memory.current_->maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    return FALSE;
}

void WindowMemory::save() const {
    if (!file_ || !current_) return;
    // Written aside and renamed over the old file, so a crash mid-write leaves the old one whole.
    const fs::path aside = fs::path(*file_) += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << window_geometry_json(*current_);
        if (!out.flush()) {
            std::cerr << "TALLIO Local: cannot write " << aside.string() << std::endl;
            return;
        }
    }
    std::error_code ec;
    fs::rename(aside, *file_, ec);
    if (ec)
        std::cerr << "TALLIO Local: cannot write " << file_->string() << ": " << ec.message() << std::endl;
}

}  // namespace tallio::host
