#pragma once
// A whole number that the user types into a box.
#include <QString>
#include <cstdint>
#include <optional>

namespace kv {

class Dialogs;

// The integer the box's text holds, converted as stored files are (decimal, or hex with "$", "x" or
// "0x"). When it holds none, the user is told so with the text as typed, characters that code page 949
// cannot hold included, and there is no value.
std::optional<int32_t> typedInteger(Dialogs &dialogs, const QString &typed);

} // namespace kv
