#include "core/actionfile.h"

#include "core/convert.h"
#include "core/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace kv {

std::array<uint8_t, 10> sStatement::ParamBlock() const {
    return {CondKind, CondParam[0], CondParam[1], CondParam[2], CondParam[3],
            ExecKind, ExecParam[0], ExecParam[1], Spare[0],     Spare[1]};
}

void sStatement::SetParamBlock(const std::array<uint8_t, 10> &b) {
    CondKind = b[0];
    CondParam = {b[1], b[2], b[3], b[4]};
    ExecKind = b[5];
    ExecParam = {b[6], b[7]};
    Spare = {b[8], b[9]};
}

namespace {

// Empty texts come out as "(null)", the way readers of existing files expect them.
void putText(std::string &out, const std::string &text) {
    out += text.empty() ? std::string("(null)") : text;
    out += ':';
}

void putInt(std::string &out, long long v) {
    out += std::to_string(v);
    out += ':';
}

} // namespace

std::string ActionFileText(const sActionInfo &a) {
    if (a.StatementCount > a.Statements.size())
        throw std::out_of_range("statement count exceeds the record");
    std::string s;
    putInt(s, a.LeadCode);
    putInt(s, static_cast<long long>(a.CodeText.size()));
    putText(s, a.CodeText);
    putText(s, a.Author);
    putText(s, a.Email);
    putInt(s, static_cast<long long>(a.ActionName.size()));
    putText(s, a.ActionName);
    putInt(s, static_cast<long long>(a.Description.size()));
    putText(s, a.Description);
    putInt(s, a.LeadNumber);
    putInt(s, a.Platform);
    putInt(s, static_cast<int32_t>(a.StatementCount));
    s += "2:";
    for (size_t i = 0; i < a.StatementCount; ++i) {
        const sStatement &st = a.Statements[i];
        putInt(s, static_cast<int32_t>(st.Number));
        putInt(s, static_cast<long long>(st.Name.size()));
        putText(s, st.Name);
        putInt(s, static_cast<long long>(st.Description.size()));
        putText(s, st.Description);
        s += "2:";
        for (uint8_t b : st.ParamBlock())
            putInt(s, b);
    }
    return s;
}

bool WriteActionFile(const std::string &path, const sActionInfo &info, std::string *error) {
    const std::string text = ActionFileText(info);
    errno = 0;
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    bool ok =
        f && std::fwrite(text.data(), 1, text.size(), f.get()) == text.size() && std::fflush(f.get()) == 0;
    int err = errno;
    if (f) {
        // fclose may be the first to see a full disk.
        ok = std::fclose(f.release()) == 0 && ok;
        if (!ok && err == 0)
            err = errno;
    }
    if (!ok && error)
        *error = std::strerror(err ? err : EIO);
    return ok;
}

bool SaveActionFile(sActionInfo &info, std::string *error) {
    if (!WriteActionFile(info.FilePath + info.FileName, info, error))
        return false;
    info.Modified = false;
    return true;
}

namespace {

// Whether a line's StatementCount would not fit; only decided when the fields before it that the
// real read converts do convert, so a bad field still ends the read with its own error.
bool countExceeds(std::string_view line, size_t capacity) {
    std::array<std::string_view, 12> h;
    std::string_view rest = line;
    for (auto &field : h)
        field = SplitToken(rest);
    if (!tryStrToInt(h[0]) || !tryStrToInt(h[10]))
        return false;
    auto count = tryStrToInt(h[11]);
    return count && static_cast<uint32_t>(*count) > capacity;
}

ReadResult readActionLine(std::string_view line, sActionInfo &a, ActionReadObserver *observer) {
    if (countExceeds(line, a.Capacity()))
        return {ReadStatus::Refused};

    FieldReader f(line);
    a.LeadCode = f.byte();
    f.skip();
    a.CodeText = f.text();
    a.Author = f.text();
    a.Email = f.text();
    f.skip();
    a.ActionName = f.text();
    f.skip();
    a.Description = f.text();
    a.LeadNumber = f.number();
    a.Platform = f.byte();
    if (observer)
        observer->PlatformRead(a.Platform);
    a.StatementCount = static_cast<uint32_t>(f.integer());
    f.skip();
    for (uint32_t i = 0; i < a.StatementCount; ++i) {
        sStatement &st = a.Statements[i];
        st.Number = f.byte();
        f.skip();
        st.Name = f.text();
        f.skip();
        st.Description = f.text();
        f.skip();
        st.CondKind = f.byte();
        if (observer)
            observer->CondKindRead(st.CondKind);
        for (auto &p : st.CondParam)
            p = f.byte();
        st.ExecKind = f.byte();
        if (observer)
            observer->ExecKindRead(st.ExecKind);
        for (auto &p : st.ExecParam)
            p = f.byte();
        for (auto &p : st.Spare)
            p = f.byte();
    }
    return {ReadStatus::Ok};
}

} // namespace

ReadResult ReadActionData(std::string_view content, sActionInfo &info, ActionReadObserver *observer) {
    auto line = FirstLine(content);
    if (!line)
        throw ListIndexError(0);
    return readActionLine(*line, info, observer);
}

ReadResult ReadActionFile(const std::string &path, sActionInfo &info, ActionReadObserver *observer) {
    LoadedLine l = LoadFirstLine(path);
    if (!l.loaded)
        return {ReadStatus::LoadFailed};
    if (!l.hasLine)
        throw ListIndexError(0);
    return readActionLine(l.line, info, observer);
}

} // namespace kv
