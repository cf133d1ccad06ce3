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
    content.remove_prefix(Utf8MarkBytes(content));
    return content.substr(0, content.find_first_of("\r\n"));
}

LoadedLine LoadFirstLine(const std::string &path) {
    LoadedLine out;
    if (path.empty()) {
        out.error = ENOENT;
        return out;
    }
    const FilePtr f = OpenRegularFile(path, &out.error);
    if (!f)
        return out;
    // Only the first line matters; stop reading once its end is seen, or once the file gives more than
    // its size said (it may grow, or not tell it).
    char buf[65536];
    size_t left = MaxFileBytes;
    bool any = false, ended = false;
    errno = 0;
    while (!ended) {
        const size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0)
            break;
        if (n > left) {
            out.error = EFBIG;
            out.line.clear();
            return out;
        }
        left -= n;
        any = true;
        const std::string_view chunk(buf, n);
        const size_t end = chunk.find_first_of("\r\n");
        out.line.append(chunk.substr(0, end));
        ended = end != std::string_view::npos;
    }
    if (!ended && std::ferror(f.get())) { // an I/O error
        out.error = errno ? errno : EIO;
        out.line.clear();
        return out;
    }
    out.line.erase(0, Utf8MarkBytes(out.line));
    out.loaded = true;
    out.hasLine = any;
    return out;
}

} // namespace kv
