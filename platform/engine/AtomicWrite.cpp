/*
 * Replaces a file by writing a temporary beside it, syncing that and renaming it over the target.
 * Write does the steps in that order, and WriteFileAtomically wraps it to turn exceptions into a
 * false result. A failed step removes the temporary before its error text is built.
 */
#include "platform/engine/AtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/engine/FileDescriptor.h"

namespace engine {
namespace {

// Writes all of data and syncs it; false (errno set) on any failure.
bool WriteAllAndSync(int fd, std::string_view data) {
    // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::fsync(fd) == 0;
}

// Best effort: the rename has already happened by now, so a failure here is not reported.
void SyncFolder(const std::filesystem::path& folder) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.Get());
}

bool Fail(std::string* error, const std::string& what, int errorNumber) {
    if (error != nullptr) *error = what + ": " + std::strerror(errorNumber);
    return false;
}

bool Write(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    static std::atomic<unsigned> counter = 0;
    const std::filesystem::path folder = target.parent_path();
    // The process id separates processes and the counter separates calls within one, threads
    // included. Staying in the target's folder keeps the rename within one file system.
    const std::filesystem::path temp =
        target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) return Fail(error, "cannot create " + temp.string(), errno);
    const bool written = WriteAllAndSync(fd.Get(), bytes);
    // Saved at once, since Close and the removal below may change errno before the message is
    // built.
    const int writeErrno = errno;
    const bool closed = fd.Close();
    const int closeErrno = errno;
    std::error_code ignored;
    if (!written || !closed) {
        std::filesystem::remove(temp, ignored);
        return Fail(error, "cannot write " + temp.string(), written ? closeErrno : writeErrno);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameErrno = errno;
        std::filesystem::remove(temp, ignored);
        return Fail(error, "cannot replace " + target.string(), renameErrno);
    }
    SyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error) noexcept {
    try {
        return Write(target, bytes, error);
    } catch (...) {
        // Only building a text can throw (out of memory), and only once the temporary is gone.
        try {
            if (error != nullptr) *error = "cannot replace " + target.string() + ": out of memory";
        } catch (...) {
            // Nothing more can be said.
        }
        return false;
    }
}

}  // namespace engine
