#pragma once
// Reading files that users name: only a regular file is read. A FIFO would hang the reader and a device
// (/dev/zero) would never end, so both read as missing, as a folder does, and so does a link that may not be
// followed (see pathwalk.h).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace kv {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE *)>;

// The file opened for reading, or null when path names no regular file (a link to one counts) or it cannot
// be opened. Never blocks, not even on a FIFO without a writer.
FilePtr OpenRegularFile(const std::string &path);

// Appends what is left to read from the descriptor to out; 0, or the errno value of a failed read.
int ReadAll(int fd, std::string &out);

// The whole file; nullopt when it is no regular file or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string &path);

} // namespace kv
