#include "core/regularfile.h"

#include "core/pathwalk.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

FilePtr OpenRegularFile(const std::string &path) {
    FilePtr none(nullptr, &std::fclose);
    PathAt at;
    struct stat st {};
    // Checked before opening, and the open does not wait, so a FIFO without a writer cannot hold it either.
    if (ResolvePath(path, at) != 0 ||
        ::fstatat(at.dir.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return none;
    const int fd = ::openat(at.dir.get(), at.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return none;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // swapped since the check
        ::close(fd);
        return none;
    }
    FILE *f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return FilePtr(f, &std::fclose);
}

int ReadAll(int fd, std::string &out) {
    // Sized once from the file, since growing a large buffer step by step copies it again and again.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(out.size() + static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : 0;
        out.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> ReadRegularFile(const std::string &path) {
    const FilePtr f = OpenRegularFile(path);
    if (!f)
        return std::nullopt;
    std::string data;
    if (ReadAll(::fileno(f.get()), data) != 0)
        return std::nullopt;
    return data;
}

} // namespace kv
