#include "core/regularfile.h"

#include "core/pathwalk.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// A descriptor of the regular file that path names, for reading; -1 with error set when there is none
// (ENOENT) or it cannot be opened.
int openRegular(const std::string &path, int &error) {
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
    return fd;
}

} // namespace

FilePtr OpenRegularFile(const std::string &path) {
    int error = 0;
    const int fd = openRegular(path, error);
    if (fd < 0)
        return FilePtr(nullptr, &std::fclose);
    FILE *f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return FilePtr(f, &std::fclose);
}

int ReadAll(int fd, std::string &out) {
    // Sized once from the file, since growing a large buffer step by step copies it again and again. The
    // size is checked again while reading: the file may grow, and some files do not tell their size.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        if (static_cast<unsigned long long>(st.st_size) > MaxFileBytes)
            return EFBIG;
        out.reserve(out.size() + static_cast<size_t>(st.st_size));
    }
    size_t left = MaxFileBytes;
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
}

std::optional<std::string> ReadRegularFile(const std::string &path, int *error) {
    int err = 0;
    std::string data;
    if (const int fd = openRegular(path, err); fd >= 0) {
        err = ReadAll(fd, data);
        ::close(fd);
    }
    if (err == 0)
        return data;
    if (error)
        *error = err;
    return std::nullopt;
}

} // namespace kv
