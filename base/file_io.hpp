#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.hpp"

// A failure of these functions carries the operating system's reason alone ("No such file or
// directory"), for the caller to put after its own words.
namespace tallio::base {

// The failure of the system call that just failed: the operating system's reason for errno.
Failure last_os_failure();

// A path that the operating system can take whole: text with a NUL byte would be cut short there
// and name another file. Fails with the reason of EINVAL for such a path.
Status check_os_path(const std::filesystem::path& path);

// Writes `bytes` to `path` in place: the file is created (0666 narrowed by the file-creation mask)
// or truncated.
Status write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Replaces `path` whole with `bytes`, readable and writable by the owner alone (0600): the bytes go
// to "PATH.new" first, reach the disk, and that file is renamed over `path`, so a crash leaves the old
// file or the new one, never a part. On failure "PATH.new" is removed again.
Status write_private_file(const std::filesystem::path& path, std::string_view bytes);

// Copies the bytes of the regular file `source` into a new file `target`, which must not exist yet;
// the new file gets the program's own mode (0644 narrowed by the file-creation mask), not the
// source's, and is flushed to disk. On failure `target` is removed again.
Status copy_into_new_file(const std::filesystem::path& source, const std::filesystem::path& target);

// The whole content of the file.
Result<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace tallio::base
