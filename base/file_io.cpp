#include "base/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/unique_fd.hpp"

namespace tallio::base {
namespace {

Failure os_failure(int error) { return fail(std::generic_category().message(error)); }

// Closes now so that a failing close is reported instead of lost.
Status close_reported(UniqueFd& file) {
    if (::close(file.release()) != 0) return last_os_failure();
    return {};
}

}  // namespace

Failure last_os_failure() { return os_failure(errno); }

Status check_os_path(const std::filesystem::path& path) {
    if (path.native().find('\0') != std::string::npos) return os_failure(EINVAL);
    return {};
}

Status copy_into_new_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    // O_NONBLOCK: a FIFO put in the source's place after it was checked must not hold the copy.
    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in) return last_os_failure();
    struct stat status {};
    if (::fstat(in.get(), &status) != 0) return last_os_failure();
    if (!S_ISREG(status.st_mode)) return os_failure(EINVAL);

    UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out) return last_os_failure();
    const auto copy = [&]() -> Status {
        char buffer[65536];
        for (;;) {
            const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
            if (count < 0) {
                if (errno == EINTR) continue;
                return last_os_failure();
            }
            if (count == 0) break;
            for (ssize_t done = 0; done < count;) {
                const ssize_t written =
                    ::write(out.get(), buffer + done, static_cast<std::size_t>(count - done));
                if (written < 0) {
                    if (errno == EINTR) continue;
                    return last_os_failure();
                }
                done += written;
            }
        }
        if (::fsync(out.get()) != 0) return last_os_failure();
        return close_reported(out);
    };
    Status copied = copy();
    if (!copied) ::unlink(target.c_str());
    return copied;
}

Status write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file) return last_os_failure();
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return last_os_failure();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return close_reported(file);
}

Status write_private_file(const std::filesystem::path& path, std::string_view bytes) {
    TRY(check_os_path(path));
    const std::filesystem::path aside = std::filesystem::path(path) += ".new";
    const auto write = [&]() -> Status {
        UniqueFd file(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!file) return last_os_failure();
        // A file left from an earlier attempt keeps its mode: narrow it as well.
        if (::fchmod(file.get(), 0600) != 0) return last_os_failure();
        while (!bytes.empty()) {
            const ssize_t written = ::write(file.get(), bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                return last_os_failure();
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::fsync(file.get()) != 0) return last_os_failure();
        TRY(close_reported(file));
        if (::rename(aside.c_str(), path.c_str()) != 0) return last_os_failure();
        return {};
    };
    Status written = write();
    if (!written) ::unlink(aside.c_str());
    return written;
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return last_os_failure();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_os_failure();
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    TRY(close_reported(file));
    return bytes;
}

}  // namespace tallio::base
