#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>

namespace tallio::host {

// Sends a checkpoint to the consumer behind everything it has been handed so far, and calls `reached`
// on the main thread once the consumer got there (or can no longer get anywhere).
using CheckpointSender = std::function<void(std::function<void()> reached)>;

// A stream over `base` whose asynchronous reads run on GLib's worker threads and are paced: after every
// `window` bytes read a checkpoint goes out, and reading waits while two windows are out beyond the last
// checkpoint reached (see ReadPacer). The stream owns a reference to `base` and closes it with itself.
// Must be read from the main thread, where `send_checkpoint` is called.
GInputStream* paced_input_stream_new(GInputStream* base, std::uint64_t window,
                                     CheckpointSender send_checkpoint);

}  // namespace tallio::host
