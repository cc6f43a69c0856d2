#pragma once

#include <functional>

namespace tallio::host {

// Runs `task` on the GTK main thread at its next idle moment; callable from any thread. The task is
// owned by the main loop's source: run once, then freed, or freed unrun if the source is dropped.
void post_to_main_thread(std::function<void()> task);

}  // namespace tallio::host
