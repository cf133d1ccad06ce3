#pragma once
// Replacing a whole file so that a failed write leaves the old file whole: the new bytes go to a new
// temporary file beside it, which is renamed over it only once every byte is on disk. A file that a
// new one cannot stand in for (other hard links, another owner or group, a folder that refuses new
// files) is written in place instead, with its room on disk taken first. Either way the file is saved under
// an exclusive lock (flock) on it; a lock that another program keeps is waited for a bounded time
// (regularfile.h). A folder, FIFO or device where the file should be is never opened nor replaced: a save
// writes files only. Links are followed as pathwalk.h says.
#include "core/regularfile.h"

#include <string>
#include <string_view>

namespace kv {

// Why a save failed when something other than a regular file stands at its path (a folder, a FIFO, a
// device). A value of the saves' own, beyond the system's errno values.
inline constexpr int NotRegularFile = 200;

// False when the file could not be written in full or renamed, or may not be written (a file without
// any write permission is refused, also for root; so is a link that may not be followed, with EACCES);
// error then gets the errno value and the old file (if any) is as it was. Nothing but the file itself is
// ever opened, changed or removed. EWOULDBLOCK: another program kept its lock on the file past the wait,
// which is wait's share where one is given (see LockWait), or kept changing what the path holds while the
// save waited. NotRegularFile: no regular file stands at the path (when the save began, or once the lock
// was its own).
bool ReplaceFile(const std::string &path, std::string_view data, int *error = nullptr,
                 LockWait *wait = nullptr);

// What a failed ReplaceFile's error means, for the user (code page 949).
std::string WriteErrorText(int error);

} // namespace kv
