/*
 * Moves text between code page 949 bytes and QString through iconv, with a single helper doing
 * every conversion. Decoding never fails: bytes that do not decode become U+FFFD. Encoding either
 * fails as a whole (tryToCp949) or, in toCp949, is retried one character at a time, so only the
 * characters outside the code page turn into "?".
 */
#include "codepage.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace kv {

namespace {

// One conversion with iconv; on an unconvertible sequence either fail or put a replacement and skip.
std::optional<std::string> convert(const char *to, const char *from, std::string_view in, bool strict,
                                   std::string_view replacement, size_t skipUnit) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    // There is room for four output bytes per input byte. If that still runs short, iconv reports
    // E2BIG; the part already converted is kept and the loop goes on with a fresh buffer.
    std::vector<char> buf(in.size() * 4 + 16);
    char *src = const_cast<char *>(in.data());
    size_t left = in.size();
    while (left > 0) {
        char *dst = buf.data();
        size_t room = buf.size();
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf.data(), dst - buf.data());
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (strict) {
                iconv_close(cd);
                return std::nullopt;
            }
            out.append(replacement);
            size_t skip = std::min(left, skipUnit);
            src += skip;
            left -= skip;
            // Resets the converter's shift state after the skipped byte, so the next sequence
            // starts clean. For example, one undecodable byte after "A" gives "A" followed by one
            // U+FFFD.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

QString fromCp949(std::string_view bytes) {
    auto s = convert("UTF-8", "CP949", bytes, false, "\xEF\xBF\xBD", 1);
    return QString::fromStdString(s.value_or(std::string()));
}

std::optional<std::string> tryToCp949(const QString &text) {
    QByteArray u8 = text.toUtf8();
    return convert("CP949", "UTF-8", std::string_view(u8.constData(), u8.size()), true, "", 1);
}

std::string toCp949(const QString &text) {
    if (auto whole = tryToCp949(text))
        return *whole;
    std::string out;
    // Convert character by character so one bad character costs only itself.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character, so both halves go to the converter together; a lone
        // half counts as one.
        qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        auto piece = tryToCp949(text.mid(i, n));
        out += piece ? *piece : std::string("?");
        i += n;
    }
    return out;
}

} // namespace kv
