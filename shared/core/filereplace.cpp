#include "core/filereplace.h"

#include "core/addedtexts.h"
#include "core/pathwalk.h"
#include "core/regularfile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kv {

namespace {

// Writes all of data at the descriptor's position; 0 or the errno value.
int writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data.remove_prefix(size_t(n));
    }
    return 0;
}

// Makes the whole file hold bytes: written over the old ones, cut to length only at the end.
int overwrite(int fd, std::string_view bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int err = writeAll(fd, bytes))
        return err;
    return ::ftruncate(fd, off_t(bytes.size())) == 0 ? 0 : errno;
}

int closeFile(int fd, int err) {
    // close may be the first to see a full disk.
    return ::close(fd) != 0 && err == 0 ? errno : err;
}

// What a step of a save gives when the path no longer holds the file it looked at or opened: another
// program replaced or removed it meanwhile. The save then starts again.
constexpr int Changed = -1;

// Takes the disk space for length bytes before any byte of the file changes, so that a full disk fails here
// and leaves the file whole. canRestore: the old bytes are held and can be put back should a write fail.
int reserve(int fd, off_t oldSize, size_t length, bool canRestore) {
    if (length == 0 || ::fallocate(fd, 0, 0, off_t(length)) == 0)
        return 0;
    const int err = errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size != oldSize) { // grown in part before the disk was full
        [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
    }
    // Where the file system cannot reserve, only a file whose old bytes are held is written.
    if ((err == EOPNOTSUPP || err == ENOSYS) && canRestore)
        return 0;
    return err;
}

// The file itself, opened for writing (and for reading where that is allowed, so that its old bytes can be
// kept) and locked for the whole save, whichever way it is saved: two saves cannot mix their texts, and
// another program's lock is honoured. A lock kept past the wait fails the save with the file untouched,
// instead of freezing the program until the holder ends. The holder may replace or remove the file before
// it lets go: the lock is then on a file that the path no longer holds, and is of no use (Changed).
class LockedFile {
  public:
    LockedFile() = default;
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;
    ~LockedFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int open(const PathAt &at, LockWait *wait) {
        constexpr int flags = O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
        fd_ = ::openat(at.dir.get(), at.name.c_str(), O_RDWR | flags);
        readable_ = fd_ >= 0;
        if (fd_ < 0 && errno == EACCES) // may write, may not read
            fd_ = ::openat(at.dir.get(), at.name.c_str(), O_WRONLY | flags);
        if (fd_ < 0)
            return errno == ENOENT ? Changed : errno;
        if (::fstat(fd_, &st_) != 0)
            return errno;
        if (!S_ISREG(st_.st_mode)) // swapped since it was looked at
            return NotRegularFile;
        if (const int err = LockFile(fd_, LOCK_EX, wait))
            return err;
        struct stat now {};
        if (::fstatat(at.dir.get(), at.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Changed : errno;
        if (now.st_dev != st_.st_dev || now.st_ino != st_.st_ino)
            return Changed;
        // As it is now that the lock is held: its other names may have changed meanwhile.
        return ::fstat(fd_, &st_) == 0 ? 0 : errno;
    }

    int fd() const { return fd_; }
    bool readable() const { return readable_; }
    const struct stat &st() const { return st_; }
    // Closes the file (which lets the lock go); err, or what close reports.
    int close(int err) { return closeFile(std::exchange(fd_, -1), err); }

  private:
    int fd_ = -1;
    bool readable_ = false;
    struct stat st_ {};
};

// The same file is written again, for when a new file cannot take its place. Its room on disk is taken
// first, and the old bytes, where they may be read, are kept too and put back if the write fails all the
// same.
int writeInPlace(LockedFile &file, std::string_view data) {
    const int fd = file.fd();
    std::optional<std::string> old;
    int err = 0;
    if (file.readable()) {
        // Whatever its size: a size limit for settings is no reason to refuse a save. Old bytes too many to
        // hold leave the reservation alone to keep the file whole, and only where there is one.
        old.emplace();
        err = ReadAll(fd, *old, SIZE_MAX);
        if (err == ENOMEM) {
            old.reset();
            err = 0;
        }
    }
    if (err == 0)
        err = reserve(fd, file.st().st_size, data.size(), old.has_value());
    if (err != 0)
        return file.close(err);
    err = overwrite(fd, data);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err != 0 && old)
        overwrite(fd, *old);
    return file.close(err);
}

// Root passes every permission check, so for root a file without any write bit is read-only; anyone
// else may write what the system's access check allows.
int mayWrite(const PathAt &at, const struct stat &st) {
    if (::geteuid() == 0)
        return st.st_mode & 0222 ? 0 : EACCES;
    return ::faccessat(at.dir.get(), at.name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Creates a new file beside the file under a name nobody can have put there in advance: it never opens an
// existing file nor follows a link. The name stays within the folder's limit for names.
int createTemp(const PathAt &at, mode_t mode, std::string &tmp) {
    std::string base = at.name;
    const long nameMax = ::fpathconf(at.dir.get(), _PC_NAME_MAX);
    const size_t room = size_t(nameMax > 16 ? nameMax : NAME_MAX) - 8; // "." base "." and six letters
    if (base.size() > room) {
        size_t n = room;
        while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80)
            --n; // not inside a character
        base.resize(n);
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = "." + base + ".";
        for (int i = 0; i < 6; ++i)
            tmp += letters[pick(random)];
        const int fd =
            ::openat(at.dir.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes a new file beside the file and renames it over the file once every byte is on disk. old: the file
// that stands there now, locked, whose mode and group the new file takes; null when there is none.
int replaceByNewFile(const PathAt &at, std::string_view data, LockedFile *old) {
    std::string tmp;
    const int fd = createTemp(at, old ? 0600 : 0666, tmp);
    if (fd < 0) {
        // The folder refuses a new file, yet the file itself may be writable.
        if (old && (errno == EACCES || errno == EPERM))
            return writeInPlace(*old, data);
        return errno;
    }
    const int dir = at.dir.get();
    int err = 0;
    if (old) {
        // A new file that cannot keep the file's group would change who may use it: write in place.
        struct stat made {};
        if (::fstat(fd, &made) == 0 && made.st_gid != old->st().st_gid &&
            ::fchown(fd, uid_t(-1), old->st().st_gid) != 0) {
            ::close(fd);
            ::unlinkat(dir, tmp.c_str(), 0);
            return writeInPlace(*old, data);
        }
        if (::fchmod(fd, old->st().st_mode & 07777) != 0)
            err = errno;
    }
    if (err == 0)
        err = writeAll(fd, data);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    err = closeFile(fd, err);
    if (err == 0 && ::renameat(dir, tmp.c_str(), dir, at.name.c_str()) != 0)
        err = errno;
    if (err != 0)
        ::unlinkat(dir, tmp.c_str(), 0);
    return err;
}

// One try at the save; Changed when the path no longer holds the file it found there.
int replaceOnce(const std::string &path, std::string_view data, LockWait *wait) {
    // A link is followed, so that the file it names is replaced and the link stays.
    PathAt at;
    if (const int err = ResolvePath(path, at))
        return err;
    struct stat st {};
    if (::fstatat(at.dir.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? replaceByNewFile(at, data, nullptr) : errno;
    if (S_ISLNK(st.st_mode)) // its file is missing: a file takes the link's place
        return replaceByNewFile(at, data, nullptr);
    // A folder, FIFO or device is no file of the user's to write or to replace.
    if (!S_ISREG(st.st_mode))
        return NotRegularFile;
    if (const int err = mayWrite(at, st))
        return err;
    LockedFile old;
    if (const int err = old.open(at, wait))
        return err;
    // A new file would not be the one the other hard links name, and would belong to the saver.
    if (old.st().st_nlink > 1 || old.st().st_uid != ::geteuid())
        return writeInPlace(old, data);
    return replaceByNewFile(at, data, &old);
}

int replace(const std::string &path, std::string_view data, LockWait *wait) {
    // Without a name there is no file to write; nothing may be made up in its place.
    if (path.empty())
        return ENOENT;
    if (path.back() == '/')
        return EISDIR;
    // What the path holds once the lock is the save's own is what it saves: another program that replaced
    // the file while the save waited is followed, a few times at most.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (const int err = replaceOnce(path, data, wait); err != Changed)
            return err;
    return EWOULDBLOCK;
}

} // namespace

std::string WriteErrorText(int error) {
    switch (error) {
    case EWOULDBLOCK:
        return MsgText(Msg::FileLocked);
    case EACCES:
    case EPERM:
        return MsgText(Msg::WriteNoPermission);
    case EROFS:
        return MsgText(Msg::WriteReadOnlyDisk);
    case ENOSPC:
    case EDQUOT:
        return MsgText(Msg::WriteDiskFull);
    case ENOENT: // of the path's folders: the file itself, when missing, is made
    case ENOTDIR:
        return MsgText(Msg::WriteNoFolder);
    case EISDIR: // a folder stands at the path
    case NotRegularFile:
        return MsgText(Msg::FileNotRegular);
    default:
        return MsgText(Msg::WriteFailed, {SystemCauseText(error)});
    }
}

bool ReplaceFile(const std::string &path, std::string_view data, int *error, LockWait *wait) {
    const int err = replace(path, data, wait);
    if (err != 0 && error)
        *error = err;
    return err == 0;
}

} // namespace kv
