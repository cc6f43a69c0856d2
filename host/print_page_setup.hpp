#pragma once

#include <gtk/gtk.h>

namespace tallio::host {

// The sheet the printable page is laid out for: A4 portrait with 10 mm margins on every side.
// A new page setup, owned by the caller.
GtkPageSetup* a4_page_setup();

}  // namespace tallio::host
