/*
 * Turns text into 32-bit integers in two ways. tryStrToInt is strict and underlies strToInt, which
 * throws ConversionError with its message built by NotANumberText, and strToIntDef, which falls
 * back to a default. strtolNumber takes whatever number leads the text and clamps it instead of
 * failing.
 */
#include "core/convert.h"

#include "core/addedtexts.h"
#include "core/errors.h"

#include <cctype>
#include <string>

namespace kv {

std::optional<int32_t> tryStrToInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        return std::nullopt;
    // The value accumulates in 64 bits and is checked after every digit, so the check fires before
    // the value could wrap.
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d;
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && std::isxdigit(c))
            d = std::tolower(c) - 'a' + 10;
        else
            return std::nullopt;
        v = v * base + d;
        // Hex may use all 32 bits (FFFFFFFF is -1); decimal must fit the signed range.
        if (v > (base == 16 ? 0xFFFFFFFFull : 0x80000000ull))
            return std::nullopt;
    }
    // Decimal allows 2147483648 in the loop only for the sake of a minus sign: "-2147483648"
    // converts, while "2147483648" fails here.
    if (base == 10) {
        if (!neg && v > 0x7FFFFFFFull)
            return std::nullopt;
        return neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    }
    // Hex keeps the bit pattern, so "$FFFFFFFF" gives -1. A sign negates in 32-bit unsigned
    // arithmetic, so "-$1" also gives -1.
    auto u = static_cast<uint32_t>(v);
    return static_cast<int32_t>(neg ? 0u - u : u);
}

ConversionError::ConversionError(const std::string &text) : KvError(NotANumberText(text)), field(text) {}

int32_t strToInt(std::string_view text) {
    if (auto v = tryStrToInt(text))
        return *v;
    throw ConversionError(std::string(text));
}

int32_t strToIntDef(std::string_view text, int32_t def) {
    return tryStrToInt(text).value_or(def);
}

int32_t strtolNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Clamping at 2^31 keeps long digit runs from overflowing. With a minus sign the result is
        // -2147483648; without one, the cap below gives 2147483647. "12ab" gives 12 and "abc"
        // gives 0.
        if (v > 0x80000000ll)
            v = 0x80000000ll;
    }
    if (neg)
        v = -v;
    if (v > 0x7FFFFFFF)
        v = 0x7FFFFFFF;
    return static_cast<int32_t>(v);
}

} // namespace kv
