#include "inifile.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/filereplace.h"
#include "core/regularfile.h"

#include <cstring>
#include <memory>
#include <optional>
#include <strings.h>

namespace kv {

namespace {

constexpr const char *Blanks = " \t\r\n";

// s without its leading and trailing blanks; an all-blank s gives the empty view at its end.
std::string_view trim(std::string_view s) {
    const size_t b = s.find_first_not_of(Blanks);
    if (b == std::string_view::npos)
        return s.substr(s.size());
    return s.substr(b, s.find_last_not_of(Blanks) - b + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A trimmed value without one pair of quotes, double or single, that encloses it: translators keep the
// blanks at a text's ends that way.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The line end of a new file, as the programs have always written it.
constexpr std::string_view NewFileLineEnd = "\r\n";

} // namespace

IniFile::Line IniFile::readLine(std::string_view text, std::string_view end) {
    Line l;
    l.read = text;
    l.end = end;
    parse(l);
    return l;
}

void IniFile::insertLine(long at, std::string text) {
    Line l;
    l.own = std::move(text);
    parse(l);
    // A last line without an end gets one before a line follows it; both end as the line before them does.
    std::string_view end = NewFileLineEnd;
    for (long i = at - 1; i >= 0; --i)
        if (!lines_[i].end.empty()) {
            end = lines_[i].end;
            break;
        }
    if (at > 0 && lines_[at - 1].end.empty())
        lines_[at - 1].end = end;
    l.end = end;
    lines_.insert(lines_.begin() + at, std::move(l));
}

void IniFile::replaceLine(long at, std::string text) {
    Line &l = lines_[at];
    const std::string_view end = l.end;
    l = Line();
    l.own = std::move(text);
    l.end = end;
    parse(l);
}

void IniFile::parse(Line &l) {
    const std::string_view all = l.text();
    auto offset = [&all](std::string_view part) { return static_cast<size_t>(part.data() - all.data()); };
    const std::string_view t = trim(all);
    // "[name]", whatever follows the closing bracket.
    if (t.size() >= 2 && t.front() == '[') {
        if (const size_t close = t.find(']'); close != std::string_view::npos) {
            const std::string_view name = trim(t.substr(1, close - 1));
            l.kind = Line::Section;
            l.nameAt = offset(name);
            l.nameSize = name.size();
            return;
        }
    }
    if (t.empty() || t.front() == ';') // blank or comment
        return;
    if (const size_t eq = all.find('='); eq != std::string_view::npos) {
        const std::string_view key = trim(all.substr(0, eq));
        const std::string_view value = unquote(trim(all.substr(eq + 1)));
        l.kind = Line::Key;
        l.nameAt = offset(key);
        l.nameSize = key.size();
        l.valueAt = offset(value);
        l.valueSize = value.size();
    }
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::optional<std::string> data = ReadRegularFile(path_, &readError_, &lockWait_);
    if (!data)
        return;
    if (NotText(*data)) {
        readError_ = EILSEQ;
        return;
    }
    file_ = std::make_shared<const std::string>(std::move(*data));
    std::string_view all(*file_);
    byteOrderMarks_ = all.substr(0, Utf8MarkBytes(all));
    all.remove_prefix(byteOrderMarks_.size());
    // Each line keeps its own end, so that a save writes back what it did not change byte for byte.
    size_t start = 0;
    while (start < all.size()) {
        const size_t stop = all.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines_.push_back(readLine(all.substr(start), {}));
            break;
        }
        const size_t endSize = all.substr(stop).starts_with("\r\n") ? 2 : 1;
        lines_.push_back(readLine(all.substr(start, stop - start), all.substr(stop, endSize)));
        start = stop + endSize;
    }
}

long IniFile::findSection(std::string_view section) const {
    const std::string_view want = trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && equalsNoCase(lines_[i].name(), want))
            return static_cast<long>(i);
    return -1;
}

long IniFile::sectionEnd(long sec) const {
    size_t i = static_cast<size_t>(sec) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section)
        ++i;
    return static_cast<long>(i);
}

long IniFile::findKey(long sec, std::string_view key) const {
    const long end = sectionEnd(sec);
    const std::string_view want = trim(key);
    for (long i = sec + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key && equalsNoCase(lines_[i].name(), want))
            return i;
    return -1;
}

bool IniFile::sectionExists(const std::string &section) const {
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const std::string &section, const std::string &key) const {
    long sec = findSection(section);
    return sec >= 0 && findKey(sec, key) >= 0;
}

std::string IniFile::readString(const std::string &section, const std::string &key,
                                const std::string &def) const {
    long sec = findSection(section);
    if (sec < 0)
        return def;
    long k = findKey(sec, key);
    if (k < 0)
        return def;
    return std::string(lines_[k].value().substr(0, MaxValueBytes));
}

int IniFile::readInteger(const std::string &section, const std::string &key, int def) const {
    std::string v = readString(section, key, "");
    if (v.empty())
        return def;
    return strToIntDef(v, def);
}

bool IniFile::readBool(const std::string &section, const std::string &key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::readSection(const std::string &section) const {
    std::vector<std::string> keys;
    long sec = findSection(section);
    if (sec < 0)
        return keys;
    const long end = sectionEnd(sec);
    for (long i = sec + 1; i < end; ++i)
        if (lines_[i].kind == Line::Key)
            keys.emplace_back(lines_[i].name());
    return keys;
}

void IniFile::writeString(const std::string &section, const std::string &key, const std::string &value) {
    // A line break would start lines of its own (keys or sections that were never written), so the
    // value ends before the first one.
    std::string v = value.substr(0, value.find_first_of("\r\n"));
    if (unquote(trim(v)) != v)
        v = '"' + v + '"';
    std::string line = std::string(trim(key)) + "=" + v;
    long sec = findSection(section);
    if (sec < 0) {
        // A blank line before a new section, as files written by hand usually have.
        if (!lines_.empty() && !trim(lines_.back().text()).empty())
            insertLine(static_cast<long>(lines_.size()), "");
        insertLine(static_cast<long>(lines_.size()), "[" + std::string(trim(section)) + "]");
        insertLine(static_cast<long>(lines_.size()), std::move(line));
    } else if (long k = findKey(sec, key); k >= 0) {
        replaceLine(k, std::move(line));
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        long end = sectionEnd(sec);
        while (end > sec + 1 && trim(lines_[end - 1].text()).empty())
            --end;
        insertLine(end, std::move(line));
    }
    save();
}

void IniFile::writeInteger(const std::string &section, const std::string &key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string &section, const std::string &key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(const std::string &section) {
    long sec = findSection(section);
    if (sec < 0)
        return;
    lines_.erase(lines_.begin() + sec, lines_.begin() + sectionEnd(sec));
    save();
}

void IniFile::deleteKey(const std::string &section, const std::string &key) {
    long sec = findSection(section);
    if (sec < 0)
        return;
    if (long k = findKey(sec, key); k >= 0) {
        lines_.erase(lines_.begin() + k);
        save();
    }
}

void IniFile::endBatch() {
    batch_ = false;
    save();
}

std::string IniFile::shownPath() const {
    return cp949FromLocal8Bit(path_);
}

void IniFile::save() const {
    if (batch_)
        return;
    if (readError_ != 0 && readError_ != ENOENT)
        throw IniWriteError(shownPath(), MsgText(Msg::UnreadFileKept, {ReadErrorText(readError_, path_)}));
    size_t size = byteOrderMarks_.size();
    for (const Line &l : lines_)
        size += l.text().size() + l.end.size();
    // The next read would not take the file, and the save after that could not write it.
    if (size > MaxFileBytes)
        throw IniWriteError(shownPath(), MsgText(Msg::IniWouldGrow));
    std::string data;
    data.reserve(size);
    data += byteOrderMarks_;
    std::string_view before;
    for (const Line &l : lines_) {
        data += l.text();
        // A blank line whose LF would join the lone CR before it (the lines between them erased) ends in a
        // CR too, or it would be read as no line at all.
        before =
            before == "\r" && l.text().empty() && l.end.starts_with('\n') ? std::string_view("\r") : l.end;
        data += before;
    }
    int error = 0;
    if (!ReplaceFile(path_, data, &error, &lockWait_))
        throw IniWriteError(shownPath(), WriteErrorText(error));
}

} // namespace kv
