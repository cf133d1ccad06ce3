#pragma once
// Why an action file was refused, told the same way by both programs.
#include "core/token.h"

#include <QString>
#include <cstddef>

namespace kv {

// The reason for the user, naming the file at path; empty when r is no refusal of the action reader.
// capacity: the statements the reading record can hold.
QString actionRefusalText(const ReadResult &r, const QString &path, size_t capacity);

} // namespace kv
