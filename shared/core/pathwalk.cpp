#include "core/pathwalk.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kv {

Fd &Fd::operator=(Fd &&o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

constexpr int MaxLinks = 40; // as many as the system follows in one path

Fd openFolder(int at, const char *name) {
    return Fd(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Adds the names of path to the stack of names still to walk, its first name on top. A path ending in "/"
// (also "/" itself) must name a folder, which "." as its last name asks for.
void pushNames(std::string_view path, std::vector<std::string> &todo) {
    std::vector<std::string> names;
    for (size_t i = 0; i < path.size();) {
        size_t end = path.find('/', i);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > i)
            names.emplace_back(path.substr(i, end - i));
        i = end + 1;
    }
    if (!path.empty() && path.back() == '/')
        names.emplace_back(".");
    todo.insert(todo.end(), names.rbegin(), names.rend());
}

// A link in a world-writable sticky folder is followed only when it is the follower's or the folder's
// owner's.
bool mayFollow(int folder, const struct stat &link) {
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return false;
    if ((st.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

} // namespace

int ResolvePath(const std::string &path, PathAt &at) {
    if (path.empty())
        return ENOENT;
    Fd dir = openFolder(AT_FDCWD, path.front() == '/' ? "/" : ".");
    if (!dir)
        return errno;
    std::vector<std::string> todo;
    pushNames(path, todo);
    // The link met at the end, for when its target turns out to be missing.
    std::optional<PathAt> endLink;
    auto failed = [&endLink, &at](int err) {
        if (err != ENOENT || !endLink)
            return err;
        at = std::move(*endLink);
        return 0;
    };
    int links = 0;
    while (!todo.empty()) {
        std::string name = std::move(todo.back());
        todo.pop_back();
        const bool last = todo.empty();
        if (name == "." || name == "..") {
            if (name == "..") {
                // ".." is never a link; the system's own ".." also ends at "/".
                dir = openFolder(dir.get(), "..");
                if (!dir)
                    return failed(errno);
            }
            if (last)
                at = {std::move(dir), "."};
            continue;
        }
        // The entry itself, link or not, so that its kind, owner and target all come from one look.
        Fd entry(::openat(dir.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!entry || ::fstat(entry.get(), &st) != 0) {
            if (errno == ENOENT && last && !endLink) {
                at = {std::move(dir), std::move(name)};
                return 0;
            }
            return failed(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            if (!mayFollow(dir.get(), st))
                return EACCES;
            if (++links > MaxLinks)
                return ELOOP;
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(entry.get(), "", target, sizeof target);
            if (n < 0)
                return failed(errno);
            if (size_t(n) == sizeof target)
                return ENAMETOOLONG;
            if (n == 0)
                return failed(ENOENT);
            if (last && !endLink) {
                Fd copy(::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0));
                if (!copy)
                    return errno;
                endLink = PathAt{std::move(copy), name};
            }
            if (target[0] == '/') {
                dir = openFolder(AT_FDCWD, "/");
                if (!dir)
                    return errno;
            }
            pushNames(std::string_view(target, size_t(n)), todo);
            continue;
        }
        if (last) {
            at = {std::move(dir), std::move(name)};
            return 0;
        }
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR);
        dir = std::move(entry);
    }
    return 0;
}

} // namespace kv
