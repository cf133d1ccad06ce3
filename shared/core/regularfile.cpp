#include "core/regularfile.h"

#include "core/addedtexts.h"
#include "core/pathwalk.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

// A descriptor of the regular file that path names, for reading; -1 with error set when there is none
// (ENOENT), it is larger than MaxFileBytes (EFBIG), or it cannot be opened.
int openRegular(const std::string &path, int &error, LockWait *wait) {
    PathAt at;
    struct stat st {};
    // Checked before opening, and the open does not wait, so a FIFO without a writer cannot hold it either.
    if (ResolvePath(path, at) != 0 ||
        ::fstatat(at.dir.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
        error = ENOENT;
        return -1;
    }
    const int fd = ::openat(at.dir.get(), at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // swapped since the check
        ::close(fd);
        error = ENOENT;
        return -1;
    }
    // Refused before a byte is read: no reader of these files needs more, however its lines end.
    if (static_cast<unsigned long long>(st.st_size) > MaxFileBytes) {
        ::close(fd);
        error = EFBIG;
        return -1;
    }
    // A lock kept past the wait (or none to be had) must not cost the user the read.
    LockFile(fd, LOCK_SH, wait);
    return fd;
}

// The wait of the operation under way on this thread (LockWaitScope), or null.
thread_local LockWait *operationWait = nullptr;

} // namespace

LockWaitScope::LockWaitScope(LockWait &wait) : outer_(std::exchange(operationWait, &wait)) {}

LockWaitScope::~LockWaitScope() {
    operationWait = outer_;
}

int LockFile(int fd, int operation, LockWait *wait) {
    using Clock = std::chrono::steady_clock;
    LockWait own;
    LockWait &budget = wait ? *wait : own;
    LockWait *const shared = operationWait;
    const Clock::duration allowed = shared ? std::min(budget.left, shared->left) : budget.left;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::max(allowed, Clock::duration::zero());
    // Asked again after sleeps that grow, so a short hold costs little and a long one no CPU.
    Clock::duration pause = std::chrono::microseconds(500);
    for (;;) {
        int err = 0;
        if (::flock(fd, operation | LOCK_NB) != 0)
            err = errno;
        if (err == EINTR)
            continue;
        const Clock::time_point now = Clock::now();
        if (err == EWOULDBLOCK && now < deadline) {
            std::this_thread::sleep_for(std::min(pause, deadline - now));
            pause = std::min<Clock::duration>(pause * 2, std::chrono::milliseconds(20));
            continue;
        }
        budget.left -= now - start;
        if (shared && shared != &budget)
            shared->left -= now - start;
        return err;
    }
}

FilePtr OpenRegularFile(const std::string &path, int *error) {
    int err = 0;
    const int fd = openRegular(path, err, nullptr);
    if (fd < 0) {
        if (error)
            *error = err;
        return FilePtr(nullptr, &std::fclose);
    }
    FILE *f = ::fdopen(fd, "rb");
    if (!f) {
        if (error)
            *error = errno;
        ::close(fd);
    }
    return FilePtr(f, &std::fclose);
}

int ReadAll(int fd, std::string &out, size_t limit) {
    try {
        // Sized once from the file, since growing a large buffer step by step copies it again and again. The
        // size is checked again while reading: the file may grow, and some files do not tell their size.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            if (static_cast<unsigned long long>(st.st_size) > limit)
                return EFBIG;
            out.reserve(out.size() + static_cast<size_t>(st.st_size));
        }
        size_t left = limit;
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : 0;
            if (static_cast<size_t>(n) > left)
                return EFBIG;
            left -= static_cast<size_t>(n);
            out.append(buf, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc &) {
        return ENOMEM;
    } catch (const std::length_error &) {
        return ENOMEM;
    }
}

std::optional<std::string> ReadRegularFile(const std::string &path, int *error, LockWait *wait) {
    int err = 0;
    std::string data;
    if (const int fd = openRegular(path, err, wait); fd >= 0) {
        err = ReadAll(fd, data);
        ::close(fd);
    }
    if (err == 0)
        return data;
    if (error)
        *error = err;
    return std::nullopt;
}

size_t Utf8MarkBytes(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    size_t n = 0;
    while (text.substr(n).starts_with(mark))
        n += mark.size();
    return n;
}

bool NotText(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

std::string ReadErrorText(int error, const std::string &path) {
    switch (error) {
    case ENOENT: {
        // The readers take regular files only: a folder or a FIFO at the path is there, yet not read. A link
        // whose file is missing is no more than a missing file.
        PathAt at;
        struct stat st {};
        if (!path.empty() && ResolvePath(path, at) == 0 &&
            ::fstatat(at.dir.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode))
            return MsgText(Msg::FileNotRegular);
        return MsgText(Msg::FileMissing);
    }
    case EFBIG:
        return MsgText(Msg::FileTooLarge);
    case EILSEQ:
        return MsgText(Msg::FileNotText);
    case EACCES:
    case EPERM:
        return MsgText(Msg::FileNoReadPermission);
    default:
        return MsgText(Msg::FileReadFailed, {SystemCauseText(error)});
    }
}

} // namespace kv
