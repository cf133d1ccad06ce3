// SplitToken and the field conversions on arbitrary bytes.
#include "core/convert.h"
#include "core/errors.h"
#include "core/token.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string rest = input;
    std::string_view view = input;
    size_t taken = 0;
    for (;;) {
        // Checked before splitting, since SplitToken shortens rest; with no ':' left it returns
        // "-1" and leaves rest untouched, as the check below requires.
        const bool more = rest.find(':') != std::string::npos;
        const std::string field = kv::SplitToken(rest);
        const std::string_view vfield = kv::SplitToken(view);
        if (field != vfield || rest != view)
            std::abort();
        if (!more) {
            if (field != "-1" || rest != input.substr(taken))
                std::abort();
            break;
        }
        // Each field and its ':' leave rest, so taken is rest's offset in input: "12:x" advances
        // taken by 3, leaving "x".
        taken += field.size() + 1;
        if (rest != input.substr(taken))
            std::abort();

        // A converted integer prints back to the same value.
        if (auto v = kv::tryStrToInt(field)) {
            if (kv::strToInt(std::to_string(*v)) != *v)
                std::abort();
        } else {
            // A field tryStrToInt rejects must make strToInt throw, and the error must carry that
            // very field.
            try {
                kv::strToInt(field);
                std::abort();
            } catch (const kv::ConversionError &e) {
                if (e.field != field)
                    std::abort();
            }
        }
        // The number kind agrees with the C library, saturated to 32 bits.
        if (field.find('\0') == std::string::npos) {
            // The NUL check above matters because c_str() would end the field at an embedded NUL.
            long long ref = std::strtoll(field.c_str(), nullptr, 10);
            // Clamps to 32 bits: "5000000000" becomes 2147483647.
            ref = ref > INT32_MAX ? INT32_MAX : ref < INT32_MIN ? INT32_MIN : ref;
            if (kv::strtolNumber(field) != ref)
                std::abort();
        }
    }
    return 0;
}
