/*
 * Splits colon-separated fields off a line and gets a reader its first line, either from bytes
 * already loaded or straight from a file. SplitToken takes the text before the first ":" and moves
 * the rest past it; FieldReader passes each field it takes to strToInt or strtolNumber. FirstLine
 * cuts the content at its first CR or LF and strips byte-order marks. LoadFirstLine reads the file
 * chunk by chunk only until that line's end shows up.
 */
#include "core/token.h"

#include "core/convert.h"
#include "core/regularfile.h"

#include <cerrno>
#include <cstdio>
#include <string>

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

ReadResult FirstLine(std::string_view content, std::string_view &line) {
    // With no CR or LF, find_first_of gives npos and substr keeps the whole content: "A:1\r\nB"
    // gives "A:1", while "A:1" alone stays "A:1".
    const std::string_view raw = content.substr(0, content.find_first_of("\r\n"));
    if (NotText(raw))
        return ReadResult::loadFailed(EILSEQ);
    // The marks are stripped only after the NotText check, so a line made of nothing but a mark is
    // refused as EmptyFile and not as no text.
    line = raw.substr(Utf8MarkBytes(raw));
    if (line.empty())
        return {ReadStatus::Refused, Refusal::EmptyFile};
    return {ReadStatus::Ok};
}

int LoadFirstLine(const std::string &path, std::string &line) {
    line.clear();
    int error = ENOENT;
    if (path.empty())
        return error;
    const FilePtr f = OpenRegularFile(path, &error);
    if (!f)
        return error;
    // Only the first line matters; stop reading once its end is seen, or once the file gives more than
    // its size said (it may grow, or not tell it).
    char buf[65536];
    size_t left = MaxFileBytes;
    bool ended = false;
    errno = 0;
    while (!ended) {
        const size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n == 0)
            break;
        // The size limit is checked before the chunk is searched, so a chunk that would go past
        // MaxFileBytes fails with EFBIG even when it holds the line's end.
        if (n > left) {
            line.clear();
            return EFBIG;
        }
        left -= n;
        const std::string_view chunk(buf, n);
        const size_t end = chunk.find_first_of("\r\n");
        // When the chunk has no line end, substr(0, npos) appends all of it and the loop reads on.
        line.append(chunk.substr(0, end));
        ended = end != std::string_view::npos;
    }
    // A zero-byte fread can mean end of file or an error, and ferror tells them apart; EIO stands
    // in when fread set no errno.
    if (!ended && std::ferror(f.get())) { // an I/O error
        line.clear();
        return errno ? errno : EIO;
    }
    return 0;
}

} // namespace kv
