#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "base/reply.hpp"

namespace tallio::host {

// Hands a stored file, from the display `shown_in` is on, to the application the desktop opens its type with
// (GIO's default handler, which goes through the desktop's OpenURI portal inside a sandbox). Runs on the main
// thread without waiting: `done` is called there once with null, or with the failure naming the file.
void open_with_desktop(GtkWidget* shown_in, const std::string& path, std::function<void(Reply)> done);

}  // namespace tallio::host
