#include "core/filereplace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

// Writes data to path and closes it; false with err set when any of it failed.
// mode, when not negative, becomes the new file's permissions (those of the file it replaces).
// inPlace writes an existing device or pipe without waiting for it: a pipe nobody reads fails at once.
bool writeWhole(const std::string &path, std::string_view data, bool sync, int mode, int &err, bool &created,
                bool inPlace = false) {
    errno = 0;
    FILE *f = nullptr;
    if (!inPlace) {
        f = std::fopen(path.c_str(), "wb");
    } else if (const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        f = ::fdopen(fd, "wb");
        if (!f)
            ::close(fd);
    }
    created = f != nullptr && !inPlace;
    bool ok = f && (mode < 0 || ::fchmod(::fileno(f), static_cast<mode_t>(mode)) == 0) &&
              std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0 &&
              (!sync || ::fsync(::fileno(f)) == 0);
    err = errno;
    if (f) {
        // fclose may be the first to see a full disk.
        ok = std::fclose(f) == 0 && ok;
        if (!ok && err == 0)
            err = errno;
    }
    return ok;
}

} // namespace

bool ReplaceFile(const std::string &path, std::string_view data, int *error) {
    // A link is followed, so that the file it names is replaced and the link stays.
    std::string target = path;
    if (char resolved[PATH_MAX]; ::realpath(path.c_str(), resolved))
        target = resolved;
    int err = 0;
    bool created = false;
    bool ok;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced by a renamed file: it is written as it is.
        ok = writeWhole(target, data, false, -1, err, created, true);
    } else {
        const std::string tmp = target + ".tmp";
        ok = writeWhole(tmp, data, true, exists ? int(st.st_mode & 07777) : -1, err, created);
        if (ok && std::rename(tmp.c_str(), target.c_str()) != 0) {
            ok = false;
            err = errno;
        }
        if (!ok && created)
            std::remove(tmp.c_str());
    }
    if (!ok && error)
        *error = err ? err : EIO;
    return ok;
}

} // namespace kv
