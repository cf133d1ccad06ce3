#include "core/token.h"

#include "core/convert.h"
#include "core/regularfile.h"

#include <cerrno>
#include <cstdio>

namespace kv {

std::string_view SplitToken(std::string_view &rest) {
    size_t p = rest.find(':');
    if (p == std::string_view::npos)
        return "-1";
    std::string_view field = rest.substr(0, p);
    rest.remove_prefix(p + 1);
    return field;
}

std::string SplitToken(std::string &rest) {
    size_t p = rest.find(':');
    if (p == std::string::npos)
        return "-1";
    std::string field = rest.substr(0, p);
    rest.erase(0, p + 1);
    return field;
}

int32_t FieldReader::integer() {
    return strToInt(SplitToken(rest_));
}

int32_t FieldReader::number() {
    return strtolNumber(SplitToken(rest_));
}

std::optional<std::string_view> FirstLine(std::string_view content) {
    if (content.empty())
        return std::nullopt;
    return content.substr(0, content.find_first_of("\r\n"));
}

LoadedLine LoadFirstLine(const std::string &path) {
    LoadedLine out;
    out.error = ENOENT;
    if (path.empty())
        return out;
    const FilePtr f = OpenRegularFile(path, &out.error);
    if (!f)
        return out;
    out.error = 0;
    // Only the first line matters; stop reading once its end is seen.
    char buf[65536];
    bool any = false;
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0)
            break;
        any = true;
        std::string_view chunk(buf, n);
        size_t end = chunk.find_first_of("\r\n");
        out.line.append(chunk.substr(0, end));
        if (end != std::string_view::npos) {
            out.loaded = true;
            out.hasLine = true;
            return out;
        }
    }
    if (std::ferror(f.get())) { // an I/O error
        const int error = errno != 0 ? errno : EIO;
        out = LoadedLine{};
        out.error = error;
        return out;
    }
    out.loaded = true;
    out.hasLine = any;
    return out;
}

} // namespace kv
