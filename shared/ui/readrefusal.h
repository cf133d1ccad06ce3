#pragma once
// Why a file was not read, told the same way by both programs.
#include "core/token.h"

#include <QString>
#include <cstddef>

namespace kv {

struct KvError;

// ReadErrorText (core/regularfile.h) for widgets: why the file at path was not read.
QString readErrorText(int error, const QString &path);

// The reason for the user, naming the file at path, when a reader did not read it (refused it, or could not
// load it); empty when r is a read, or no reading at all (NoPath). capacity: the statements the reading
// record can hold.
QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity);

// The same for a read that a field which does not convert ended: the file's name, then the error's own words.
QString fieldErrorText(const KvError &e, const QString &path);

} // namespace kv
