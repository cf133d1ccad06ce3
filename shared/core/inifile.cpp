#include "inifile.h"

#include "core/convert.h"
#include "core/errors.h"
#include "core/filereplace.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace kv {

namespace {

std::string trim(std::string_view s) {
    const char *ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

bool equalsNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "[name]" gives name; other lines give nothing.
bool sectionName(const std::string &line, std::string &name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = trim(std::string_view(t).substr(1, close - 1));
    return true;
}

bool isComment(const std::string &line) {
    std::string t = trim(line);
    return t.empty() || t[0] == ';';
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string data = ss.str();
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

long IniFile::findSection(const std::string &section) const {
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (sectionName(lines_[i], name) && equalsNoCase(name, trim(section)))
            return static_cast<long>(i);
    return -1;
}

long IniFile::sectionEnd(long sec) const {
    std::string name;
    size_t i = sec + 1;
    while (i < lines_.size() && !sectionName(lines_[i], name))
        ++i;
    return static_cast<long>(i);
}

long IniFile::findKey(long sec, const std::string &key) const {
    long end = sectionEnd(sec);
    std::string k = trim(key);
    for (long i = sec + 1; i < end; ++i) {
        const std::string &l = lines_[i];
        if (isComment(l))
            continue;
        size_t eq = l.find('=');
        if (eq != std::string::npos && equalsNoCase(trim(std::string_view(l).substr(0, eq)), k))
            return i;
    }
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
    const std::string &l = lines_[k];
    std::string v = trim(std::string_view(l).substr(l.find('=') + 1));
    if (v.size() > MaxValueBytes)
        v.resize(MaxValueBytes);
    return v;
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
    long end = sectionEnd(sec);
    for (long i = sec + 1; i < end; ++i) {
        size_t eq = lines_[i].find('=');
        if (!isComment(lines_[i]) && eq != std::string::npos)
            keys.push_back(trim(std::string_view(lines_[i]).substr(0, eq)));
    }
    return keys;
}

void IniFile::writeString(const std::string &section, const std::string &key, const std::string &value) {
    // A line break would start lines of its own (keys or sections that were never written), so the
    // value ends before the first one.
    std::string line = trim(key) + "=" + value.substr(0, value.find_first_of("\r\n"));
    long sec = findSection(section);
    if (sec < 0) {
        // A blank line before a new section, as files written by hand usually have.
        if (!lines_.empty() && !trim(lines_.back()).empty())
            lines_.push_back("");
        lines_.push_back("[" + trim(section) + "]");
        lines_.push_back(line);
    } else if (long k = findKey(sec, key); k >= 0) {
        lines_[k] = line;
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        long end = sectionEnd(sec);
        while (end > sec + 1 && trim(lines_[end - 1]).empty())
            --end;
        lines_.insert(lines_.begin() + end, line);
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

void IniFile::save() const {
    if (batch_)
        return;
    std::string data;
    for (const auto &l : lines_) {
        data += l;
        data += "\r\n";
    }
    if (!ReplaceFile(path_, data))
        throw IniWriteError(path_);
}

} // namespace kv
