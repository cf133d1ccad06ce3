#pragma once
// Errors that end an event handler; the program's top level shows what() in a message box and goes on.
#include <stdexcept>
#include <string>

namespace kv {

struct KvError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A field that must be an integer did not convert. The text is the field as it was; the message names it in
// the program's language (code page 949, as what() is shown).
struct ConversionError : KvError {
    explicit ConversionError(const std::string &text);
    std::string field;
};

// An index past the end of a string list.
struct ListIndexError : KvError {
    explicit ListIndexError(long index)
        : KvError("List index out of bounds (" + std::to_string(index) + ")"), index(index) {}
    long index;
};

// An INI file that could not be written; reason, where given, says why on a line of its own. Both are code
// page 949 texts, as what() is shown.
struct IniWriteError : KvError {
    explicit IniWriteError(const std::string &path, const std::string &reason = {})
        : KvError("Unable to write to " + path + (reason.empty() ? "" : "\n" + reason)) {}
};

} // namespace kv
