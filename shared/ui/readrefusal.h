#pragma once
// Why a file was not read, told the same way by both programs.
#include "core/token.h"

#include <QString>
#include <cstddef>

namespace kv {

// Why a file that was to be read could not be, in words: error as ReadRegularFile or IniFile::readError
// tells it (ENOENT for no file, EFBIG for one far too large, EILSEQ for an INI that is not plain text, or the
// errno value of the failed open or read).
QString readErrorText(int error);

// The reason for the user, naming the file at path, when a reader did not read it (refused it, or could not
// load it); empty when r is a read, or no reading at all (NoPath). capacity: the statements the reading
// record can hold.
QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity);

} // namespace kv
