#include "core/actionfile.h"

#include "core/convert.h"
#include "core/filereplace.h"

#include <algorithm>
#include <cstring>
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

// The file is one line: a text field ends before its first line break, whatever put it there.
std::string_view oneLine(const std::string &text) {
    return std::string_view(text).substr(0, text.find_first_of("\r\n"));
}

// Empty texts come out as "(null)", the way readers of existing files expect them.
void putText(std::string &out, const std::string &text) {
    const std::string_view t = oneLine(text);
    out += t.empty() ? std::string_view("(null)") : t;
    out += ':';
}

void putInt(std::string &out, long long v) {
    out += std::to_string(v);
    out += ':';
}

// A text after its length in bytes.
void putSizedText(std::string &out, const std::string &text) {
    putInt(out, static_cast<long long>(oneLine(text).size()));
    putText(out, text);
}

} // namespace

std::string ActionFileText(const sActionInfo &a) {
    if (a.StatementCount > a.Statements.size())
        throw std::out_of_range("statement count exceeds the record");
    std::string s;
    putInt(s, a.LeadCode);
    putSizedText(s, a.CodeText);
    putText(s, a.Author);
    putText(s, a.Email);
    putSizedText(s, a.ActionName);
    putSizedText(s, a.Description);
    putInt(s, a.LeadNumber);
    putInt(s, a.Platform);
    putInt(s, static_cast<int32_t>(a.StatementCount));
    s += "2:";
    for (size_t i = 0; i < a.StatementCount; ++i) {
        const sStatement &st = a.Statements[i];
        putInt(s, static_cast<int32_t>(st.Number));
        putSizedText(s, st.Name);
        putSizedText(s, st.Description);
        s += "2:";
        for (uint8_t b : st.ParamBlock())
            putInt(s, b);
    }
    return s;
}

bool WriteActionFile(const std::string &path, const sActionInfo &info, std::string *error) {
    int err = 0;
    if (ReplaceFile(path, ActionFileText(info), &err))
        return true;
    if (error)
        *error = WriteErrorText(err);
    return false;
}

bool SaveActionFile(sActionInfo &info, std::string *error) {
    if (!WriteActionFile(info.FilePath + info.FileName, info, error))
        return false;
    info.Modified = false;
    return true;
}

namespace {

constexpr size_t HeaderFields = 13, StatementFields = 16;

// Whether the line is refused whole: its StatementCount does not fit, or it ends before the last
// field of its last statement (every field, the last one included, is closed by ":"; a field without
// its ":" is missing). Only decided when the fields before the count that the real read converts do
// convert, so a bad field there still ends the read with its own error.
ReadResult checkLine(std::string_view line, size_t capacity) {
    std::array<std::string_view, 11> h;
    std::string_view rest = line;
    for (auto &field : h)
        field = SplitToken(rest);
    if (!tryStrToInt(h[0]) || !tryStrToInt(h[10]))
        return {ReadStatus::Ok};
    // The line ends before the count's field is closed.
    if (rest.find(':') == std::string_view::npos)
        return {ReadStatus::Refused, Refusal::HeaderEndsEarly};
    auto count = tryStrToInt(SplitToken(rest));
    if (!count)
        return {ReadStatus::Ok};
    const auto n = static_cast<uint32_t>(*count);
    if (n > capacity)
        return {ReadStatus::Refused, Refusal::TooManyStatements};
    const auto fields = static_cast<size_t>(std::count(line.begin(), line.end(), ':'));
    if (fields < HeaderFields)
        return {ReadStatus::Refused, Refusal::HeaderEndsEarly};
    const size_t whole = (fields - HeaderFields) / StatementFields;
    if (whole < n)
        return {ReadStatus::Refused, Refusal::StatementsEndEarly, n, static_cast<uint32_t>(whole)};
    return {ReadStatus::Ok};
}

// A text after its length field. Save writes an empty text as "(null)" with the length 0, so that is the
// empty text again; a text that really reads "(null)" has the length 6 and stays.
std::string sizedText(FieldReader &f) {
    const std::string_view length = f.field();
    std::string text = f.text();
    if (text == "(null)" && tryStrToInt(length) == 0)
        text.clear();
    return text;
}

ReadResult readActionLine(std::string_view line, sActionInfo &a, ActionReadObserver *observer) {
    if (const ReadResult r = checkLine(line, a.Capacity()); !r.ok())
        return r;

    FieldReader f(line);
    a.LeadCode = f.byte();
    a.CodeText = sizedText(f);
    a.Author = f.text();
    a.Email = f.text();
    a.ActionName = sizedText(f);
    a.Description = sizedText(f);
    a.LeadNumber = f.number();
    a.Platform = f.byte();
    if (observer)
        observer->PlatformRead(a.Platform);
    a.StatementCount = static_cast<uint32_t>(f.integer());
    f.skip();
    for (uint32_t i = 0; i < a.StatementCount; ++i) {
        sStatement &st = a.Statements[i];
        // Kept whole, so that a save writes it back as it was; the image sends its low byte.
        st.Number = static_cast<uint32_t>(f.integer());
        st.Name = sizedText(f);
        st.Description = sizedText(f);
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
    std::string_view line;
    if (const ReadResult r = FirstLine(content, line); !r.ok())
        return r;
    return readActionLine(line, info, observer);
}

ReadResult ReadActionFile(const std::string &path, sActionInfo &info, ActionReadObserver *observer) {
    std::string line;
    if (const int error = LoadFirstLine(path, line))
        return ReadResult::loadFailed(error);
    return ReadActionData(line, info, observer);
}

} // namespace kv
