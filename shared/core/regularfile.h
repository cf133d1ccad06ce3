#pragma once
// Reading files that users name: only a regular file is read. A FIFO would hang the reader and a device
// (/dev/zero) would never end, so both read as missing, as a folder does, and so does a link that may not be
// followed (see pathwalk.h). Settings and text files are small: one far larger is no such file.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace kv {

// Far above any settings, language or zero-point file; a larger one is not read.
inline constexpr size_t MaxFileBytes = size_t(16) << 20;

// How long a read or a save waits for a lock that another program holds on the file. The programs' own
// saves hold theirs for milliseconds; a holder that keeps it longer must not freeze the window.
inline constexpr int FileLockWaitMs = 1000;

using FilePtr = std::unique_ptr<FILE, int (*)(FILE *)>;

// Takes the lock (flock's LOCK_SH or LOCK_EX) on the file, waiting at most FileLockWaitMs in short sleeps;
// 0, EWOULDBLOCK when another holder kept it past that, or the errno value.
int LockFile(int fd, int operation);

// The file opened for reading, or null when path names no regular file (a link to one counts) or it cannot
// be opened; error then tells why, as for ReadRegularFile. Never blocks, not even on a FIFO without a writer.
// Both readers share the file's lock while they read, so that they never see half of a save that writes the
// file in place; past FileLockWaitMs they read without it.
FilePtr OpenRegularFile(const std::string &path, int *error = nullptr);

// Appends what is left to read from the descriptor to out; 0, EFBIG when the file is larger than limit
// (or gives more, if it does not tell its size), ENOMEM when it cannot be held, or the errno value of a
// failed read.
int ReadAll(int fd, std::string &out, size_t limit = MaxFileBytes);

// The whole file; nullopt when it is no regular file or cannot be read. error then tells why: ENOENT for no
// regular file, EFBIG for one larger than MaxFileBytes, else the errno value of the failed open or read.
std::optional<std::string> ReadRegularFile(const std::string &path, int *error = nullptr);

} // namespace kv
