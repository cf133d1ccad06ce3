#pragma once
// Reading files that users name: only a regular file is read. A FIFO would hang the reader and a device
// (/dev/zero) would never end, so both read as missing, as a folder does, and so does a link that may not be
// followed (see pathwalk.h). Settings and text files are small: one far larger is no such file.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Far above any settings, language or zero-point file; a larger one is not read.
inline constexpr size_t MaxFileBytes = size_t(16) << 20;

// How long a read or a save waits for a lock that another program holds on the file. The programs' own
// saves hold theirs for milliseconds; a holder that keeps it longer must not freeze the window.
inline constexpr int FileLockWaitMs = 1000;

// What is left of one such wait, shared by the steps of one operation: a settings save reads the file and
// then writes it, and waits FileLockWaitMs in all, not once for each step.
struct LockWait {
    std::chrono::steady_clock::duration left = std::chrono::milliseconds(FileLockWaitMs);
};

// One user operation's wait, for operations that read or save many files (adding many files to a list,
// a download of many entries, a program's start-up): while a scope is open on this thread, every lock taken
// waits at most what is left of its wait as well, so that the operation waits about FileLockWaitMs in all.
// Once that is spent, reads go ahead without the lock at once. The operation's handler opens it; a scope
// opened inside another (another handler run from a nested event loop) has a wait of its own until it ends.
class LockWaitScope {
  public:
    LockWaitScope() : LockWaitScope(own_) {}
    // For an operation that runs other handlers between its reads (a download lets messages run): a scope
    // around each read, all of them on the operation's one wait.
    explicit LockWaitScope(LockWait &wait);
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope &) = delete;
    LockWaitScope &operator=(const LockWaitScope &) = delete;

  private:
    LockWait own_;
    LockWait *outer_;
};

using FilePtr = std::unique_ptr<FILE, int (*)(FILE *)>;

// Takes the lock (flock's LOCK_SH or LOCK_EX) on the file, waiting in short sleeps at most what is left of
// wait (FileLockWaitMs without one) and of the open LockWaitScope, and taking the time waited off both; 0,
// EWOULDBLOCK when another holder kept it past that, or the errno value.
int LockFile(int fd, int operation, LockWait *wait = nullptr);

// The file opened for reading, or null when path names no regular file (a link to one counts), it is
// larger than MaxFileBytes or it cannot be opened; error then tells why, as for ReadRegularFile. Never
// blocks, not even on a FIFO without a writer. Both readers share the file's lock while they read, so that
// they never see half of a save that writes the file in place; past FileLockWaitMs they read without it.
FilePtr OpenRegularFile(const std::string &path, int *error = nullptr);

// Appends what is left to read from the descriptor to out; 0, EFBIG when the file is larger than limit
// (or gives more, if it does not tell its size), ENOMEM when it cannot be held, or the errno value of a
// failed read.
int ReadAll(int fd, std::string &out, size_t limit = MaxFileBytes);

// The whole file; nullopt when it is no regular file or cannot be read. error then tells why: ENOENT for no
// regular file, EFBIG for one larger than MaxFileBytes, else the errno value of the failed open or read.
// wait: the lock wait this read takes its share of.
std::optional<std::string> ReadRegularFile(const std::string &path, int *error = nullptr,
                                           LockWait *wait = nullptr);

// Why the file at path was not read, in words (code page 949), from error as ReadRegularFile,
// IniFile::readError or the motion and action readers tell it: ENOENT for no regular file (something else
// standing at path, such as a folder or a FIFO, is told apart from nothing), EFBIG for one far too large,
// EILSEQ for bytes that are no text, or the errno value of the failed open or read.
std::string ReadErrorText(int error, const std::string &path);

// Bytes that cannot be the text of a settings, language, zero-point, motion or action file: they hold a NUL
// byte or start with a UTF-16 byte-order mark (as some editors save). Read as code page bytes, their lines
// would be no lines and their fields no fields.
bool NotText(std::string_view bytes);

// The bytes of UTF-8 byte-order marks at the start of text. Editors put one there, and a file saved again by
// another that adds its own has two; none is part of the text.
size_t Utf8MarkBytes(std::string_view text);

} // namespace kv
