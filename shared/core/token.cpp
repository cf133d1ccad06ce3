#include "core/token.h"

#include "core/convert.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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
    if (path.empty())
        return out;
    // Regular files only: a FIFO would hang the reader and a device (/dev/zero) would never end.
    // Not blocking on open, so a FIFO without a writer cannot hold it there either.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return out;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // swapped since the check
        ::close(fd);
        return out;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> f(::fdopen(fd, "rb"), &std::fclose);
    if (!f) {
        ::close(fd);
        return out;
    }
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
    if (std::ferror(f.get())) // a directory, an I/O error
        return LoadedLine{};
    out.loaded = true;
    out.hasLine = any;
    return out;
}

} // namespace kv
