#pragma once
// Texts are byte strings in code page 949 in the core and in files; widgets speak UTF-8 (QString).
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Bytes in code page 949 to a QString. Bytes that do not decode become U+FFFD.
QString fromCp949(std::string_view bytes);
// A QString to code page 949; nullopt when a character cannot be held in it.
std::optional<std::string> tryToCp949(const QString &text);
// As tryToCp949; characters that cannot be held become "?".
std::string toCp949(const QString &text);
// Convenience for code that holds UTF-8 literals (built-in texts are written as UTF-8 in source).
inline std::string cp949FromUtf8(const char *utf8) {
    return toCp949(QString::fromUtf8(utf8));
}
// A text of the system's own encoding (a file path, a system error text) for a message in code page 949.
inline std::string cp949FromLocal8Bit(std::string_view local) {
    return toCp949(QString::fromLocal8Bit(local.data(), qsizetype(local.size())));
}

} // namespace kv
