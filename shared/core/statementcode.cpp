/*
 * Converts between a statement's stored parameter bytes and the controls of its editing pages, and
 * builds the condition and execution texts of its list row. EncodeStatementParams packs
 * StatementControls into a 10-byte block. LoadConditionParams and LoadExecutionParams reverse this
 * from an sStatement, so a list index stored as index + 1 comes back as p - 1. The item lists are
 * built once, in static locals. Composed texts take numbered fragments from StatementWords, whose
 * built-in values and keys come from BuiltInStatementTexts and StatementFragmentKey, and join them
 * as a formatted print would, with empty pieces dropped.
 */
#include "statementcode.h"

#include "codepage.h"
#include "errors.h"
#include "remotekeys.h"

#include <algorithm>

namespace kv {

// Packs an acceleration into a 4-bit nibble: 0..7 stay as they are and -7..-1 become 9..15 (value
// + 16), so -2 gives 14; anything else gives 255.
uint8_t AccelToCode(int32_t value) {
    if (value >= 0 && value <= 7)
        return static_cast<uint8_t>(value);
    if (value >= -7 && value <= -1)
        return static_cast<uint8_t>(value + 16);
    return 255;
}

// Reverses AccelToCode for 9..15 (14 gives -2); every other code, 8 included, comes back
// unchanged.
int32_t CodeToAccel(uint8_t code) {
    if (code >= 9 && code <= 15)
        return code - 16;
    return code;
}

namespace {

int clampTo(int value, SpinBounds b) {
    return std::clamp(value, b.min, b.max);
}

uint8_t low8(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

// One axis of the acceleration page: its mode bits go into P1 at `shift`, its bounds into `byte`.
void encodeAxis(int mode, int lower, int upper, int shift, uint8_t &p1, uint8_t &byte) {
    // The mode is ORed in, so p1 must start at zero and the three axes must use the distinct
    // shifts 0, 2 and 4. Modes 0 and 1 write the lower bound into the low nibble; modes 2 and 3
    // write the upper bound into the high nibble. Mode 3 with bounds -2 and 5 gives 14 | 5 << 4 =
    // 0x5E.
    p1 = static_cast<uint8_t>(p1 | ((mode & 3) << shift));
    byte = 0;
    if (mode != 2)
        byte = static_cast<uint8_t>(byte | AccelToCode(clampTo(lower, AccelBounds)));
    if (mode > 1)
        byte = static_cast<uint8_t>(byte | ((AccelToCode(clampTo(upper, AccelBounds)) << 4) & 240));
}

} // namespace

std::array<uint8_t, 10> EncodeStatementParams(const StatementControls &c) {
    // Byte 0 holds the condition page and bytes 1..4 its parameters; byte 5 holds the execution
    // page and bytes 6..7 its parameters. Bytes 8 and 9 stay zero, as do the bytes of any page
    // number not handled below.
    std::array<uint8_t, 10> b{};
    auto compare = [&](int index, int lower, int upper, SpinBounds bounds) {
        // Stores the list index plus one. Index 2 (upper bound only) writes no lower bound, and
        // indices 0 and 1 write no upper bound, matching ComparisonBoundVisibility. Index 3 with
        // bounds 10 and 30 gives 4, 10, 30.
        b[1] = low8(index + 1);
        b[2] = index != 2 ? low8(clampTo(lower, bounds)) : 0;
        b[3] = index >= 2 ? low8(clampTo(upper, bounds)) : 0;
    };
    switch (c.PageControl1) {
    case 1:
        b[0] = 1;
        compare(c.C1P1_Cb, c.C1P2_Edit, c.C1P3_Edit, DistanceBounds);
        break;
    case 2:
        b[0] = 2;
        compare(c.C2P1_Cb, c.C2P2_Edit, c.C2P3_Edit, SoundBounds);
        break;
    case 3:
        b[0] = 3;
        b[1] = low8(c.C3P1_Cb + 1);
        // The on/off choice is stored as its bare list index, without the + 1 used for the first
        // list.
        b[2] = low8(c.C3P2_Cb);
        break;
    case 4:
        b[0] = 4;
        b[1] = low8(c.C4P1_Cb + 1);
        b[2] = low8(c.C4P2_Cb);
        break;
    case 5:
        b[0] = 5;
        encodeAxis(c.C5P1_Cb, c.C5P2_Edit, c.C5P3_Edit, 0, b[1], b[2]);
        encodeAxis(c.C5P4_Cb, c.C5P5_Edit, c.C5P6_Edit, 2, b[1], b[3]);
        encodeAxis(c.C5P7_Cb, c.C5P8_Edit, c.C5P9_Edit, 4, b[1], b[4]);
        break;
    default:
        break;
    }
    switch (c.PageControl2) {
    case 1:
        b[5] = 1;
        b[6] = low8(c.E1P1_Cb + 1);
        break;
    case 2:
        b[5] = 2;
        b[6] = low8(c.E2P1_Cb + 1);
        break;
    case 3:
    case 4: {
        // Splits the value high byte first: 1000 gives b[6] = 3 and b[7] = 232, since 3 × 256 +
        // 232 = 1000.
        int v = c.PageControl2 == 3 ? clampTo(c.E3P1_Edit, DelayBounds) : clampTo(c.E4P1_Edit, JumpBounds);
        b[5] = static_cast<uint8_t>(c.PageControl2);
        b[6] = low8(v >> 8);
        b[7] = low8(v);
        break;
    }
    default:
        break;
    }
    return b;
}

void EncodeStatementParams(sActionInfo &doc, uint32_t n, const StatementControls &c) {
    doc.Statements.at(n).SetParamBlock(EncodeStatementParams(c));
}

// Index 0 or 1 shows only the lower bound, 2 only the upper, and 3 both. Any other index, such as
// -1 for no choice, is marked not known, and applyVisibility then leaves the controls as they are.
BoundVisibility ComparisonBoundVisibility(int index) {
    switch (index) {
    case 0:
    case 1:
        return {true, true, false};
    case 2:
        return {true, false, true};
    case 3:
        return {true, true, true};
    default:
        return {false, false, false};
    }
}

// Mode 0 shows neither bound, 1 the lower only (like comparison index 0), 2 the upper only and 3
// both, matching what encodeAxis writes.
BoundVisibility AxisBoundVisibility(int index) {
    if (index == 0)
        return {true, false, false};
    return ComparisonBoundVisibility(index == 1 ? 0 : index);
}

namespace {

// A list index set by program: one without an item leaves nothing chosen.
int itemIndex(int index, size_t count) {
    // A stored 0 gives p - 1 = -1 and so no choice, and so does a value past the end of the list.
    return index >= 0 && static_cast<size_t>(index) < count ? index : -1;
}

void applyVisibility(BoundVisibility v, bool &lower, bool &upper) {
    if (!v.known)
        return;
    lower = v.lower;
    upper = v.upper;
}

// mode has already been shifted by the caller to this axis's two bits. Both nibbles are decoded
// whatever the mode, so a nibble encodeAxis did not write loads as 0 before clamping.
void loadAxis(uint8_t mode, uint8_t byte, int &list, int &lower, int &upper) {
    list = mode & 3;
    lower = clampTo(CodeToAccel(byte & 15), AccelBounds);
    upper = clampTo(CodeToAccel(static_cast<uint8_t>(byte >> 4)), AccelBounds);
}

} // namespace

void LoadConditionParams(const sStatement &st, StatementControls &c) {
    // Throws for a kind that has no page, before any control is changed.
    if (st.CondKind >= ConditionPageCount)
        throw ListIndexError(st.CondKind);
    c.PageControl1 = st.CondKind;
    const auto &p = st.CondParam;
    switch (st.CondKind) {
    case 1:
        // Reads back the index + 1 that EncodeStatementParams stored. Bounds are clamped and
        // loaded even when their controls stay hidden.
        c.C1P1_Cb = itemIndex(p[0] - 1, DistanceCompareItems().size());
        c.C1P2_Edit = clampTo(p[1], DistanceBounds);
        c.C1P3_Edit = clampTo(p[2], DistanceBounds);
        applyVisibility(ComparisonBoundVisibility(c.C1P1_Cb), c.C1P2_Visible, c.C1P3_Visible);
        break;
    case 2:
        c.C2P1_Cb = itemIndex(p[0] - 1, SoundCompareItems().size());
        c.C2P2_Edit = clampTo(p[1], SoundBounds);
        c.C2P3_Edit = clampTo(p[2], SoundBounds);
        applyVisibility(ComparisonBoundVisibility(c.C2P1_Cb), c.C2P2_Visible, c.C2P3_Visible);
        break;
    case 3:
        c.C3P1_Cb = itemIndex(p[0] - 1, TouchInputItems().size());
        c.C3P2_Cb = itemIndex(p[1], OnOffItems().size());
        break;
    case 4:
        c.C4P1_Cb = itemIndex(p[0] - 1, RemoteKeyItems().size());
        c.C4P2_Cb = itemIndex(p[1], OnOffItems().size());
        break;
    case 5:
        loadAxis(p[0], p[1], c.C5P1_Cb, c.C5P2_Edit, c.C5P3_Edit);
        loadAxis(static_cast<uint8_t>(p[0] >> 2), p[2], c.C5P4_Cb, c.C5P5_Edit, c.C5P6_Edit);
        loadAxis(static_cast<uint8_t>(p[0] >> 4), p[3], c.C5P7_Cb, c.C5P8_Edit, c.C5P9_Edit);
        applyVisibility(AxisBoundVisibility(c.C5P1_Cb), c.C5P2_Visible, c.C5P3_Visible);
        applyVisibility(AxisBoundVisibility(c.C5P4_Cb), c.C5P5_Visible, c.C5P6_Visible);
        applyVisibility(AxisBoundVisibility(c.C5P7_Cb), c.C5P8_Visible, c.C5P9_Visible);
        break;
    default:
        break;
    }
}

void LoadExecutionParams(const sStatement &st, StatementControls &c) {
    if (st.ExecKind >= ExecutionPageCount)
        throw ListIndexError(st.ExecKind);
    c.PageControl2 = st.ExecKind;
    const int e1 = st.ExecParam[0], e2 = st.ExecParam[1];
    switch (st.ExecKind) {
    case 1:
        c.E1P1_Cb = itemIndex(e1 - 1, MotionItems().size());
        break;
    case 2:
        c.E2P1_Cb = itemIndex(e1 - 1, SoundItems().size());
        break;
    case 3:
        // Rejoins the two bytes split on encode, so 3 and 232 give 1000 before clamping.
        c.E3P1_Edit = clampTo(e1 * 256 + e2, DelayBounds);
        break;
    case 4:
        c.E4P1_Edit = clampTo(e1 * 256 + e2, JumpBounds);
        break;
    default:
        break;
    }
}

void LoadStatementParams(const sStatement &st, StatementControls &c) {
    // Loads the condition first. If that throws, the execution controls stay untouched; if the
    // execution load throws, the condition page is already loaded.
    LoadConditionParams(st, c);
    LoadExecutionParams(st, c);
}

// ---- item lists ----

namespace {

// Converts each UTF-8 literal once to code page 949 bytes, for lists kept in static locals.
std::vector<std::string> cp949List(std::initializer_list<const char *> utf8) {
    std::vector<std::string> out;
    for (const char *s : utf8)
        out.push_back(cp949FromUtf8(s));
    return out;
}

} // namespace

const std::vector<std::string> &DistanceCompareItems() {
    static const auto items = cp949List({"= Distance", "≤ Distance", "   Distance ≤", "≤ Distance ≤"});
    return items;
}

const std::vector<std::string> &SoundCompareItems() {
    static const auto items =
        cp949List({"= Sound Level", "≤ Sound Level", "   Sound Level ≤", "≤ Sound Level ≤"});
    return items;
}

const std::vector<std::string> &TouchInputItems() {
    static const std::vector<std::string> items = {"PF1 Button",      "PF2 Button",      "Sensor Module 1",
                                                   "Sensor Module 2", "Sensor Module 3", "Sensor Module 4"};
    return items;
}

const std::vector<std::string> &OnOffItems() {
    static const std::vector<std::string> items = {"On", "Off"};
    return items;
}

// Lists the 63 code names in code order, so item i stands for code i + 1, matching p[0] - 1 on
// load.
const std::vector<std::string> &RemoteKeyItems() {
    static const auto items = [] {
        std::vector<std::string> out;
        for (auto name : RemoteKeyNames)
            out.emplace_back(name);
        return out;
    }();
    return items;
}

const std::vector<std::string> &AxisItems(char axis) {
    static const auto x = cp949List({"   -", "≤ X", "X ≤", "≤ X ≤"});
    static const auto y = cp949List({"   -", "≤ Y", "Y ≤", "≤ Y ≤"});
    static const auto z = cp949List({"   -", "≤ Z", "Z ≤", "≤ Z ≤"});
    return axis == 'Y' ? y : axis == 'Z' ? z : x;
}

const std::vector<std::string> &MotionItems() {
    static const auto items = [] {
        std::vector<std::string> out;
        // Builds 56 items: motions 1..42, named by codes 1..42 (the plain and "*" keys), then 6 DC
        // motor items and 8 LED items as 43..56. Stored motion number n is item n - 1.
        for (int n = 1; n <= 42; ++n)
            out.push_back("MOTION[" + std::to_string(n) + "] : " + std::string(RemoteKeyNames[n - 1]));
        for (int m = 1; m <= 2; ++m)
            for (const char *what : {"ROTATION CW", "ROTATION CCW", "STOP"})
                out.push_back("DC MOTOR[" + std::to_string(m) + "] : " + what);
        for (int m = 1; m <= 2; ++m)
            for (const char *what : {"BLUE", "RED", "BLUE+RED", "OFF"})
                out.push_back("LED MODULE[" + std::to_string(m) + "] : " + what);
        return out;
    }();
    return items;
}

const std::vector<std::string> &SoundItems() {
    static const auto items = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= 25; ++n)
            out.push_back("Sound[" + std::to_string(n) + "]");
        return out;
    }();
    return items;
}

// ---- fragments ----

namespace {

const std::array<std::string, StatementTextCount> &fragmentKeys() {
    static const auto keys = [] {
        std::array<std::string, StatementTextCount> k;
        size_t i = 1;
        auto add = [&](const std::string &prefix, int from, int to) {
            for (int n = from; n <= to; ++n)
                k[i++] = prefix + std::to_string(n);
        };
        // Consecutive ranges starting at index 1: CON_F_ at 1..7, CON1_F0_ at 8..12, CON1_F1_ at
        // 13..17, CON1_F2_ at 18..22, CON3_F0_ at 23..29, CON3_F1_ at 30..33, CON4_F0_ at 34..35,
        // CON4_F2_0 at 36, R_BTN_0..63 at 37..100 (code c at 37 + c), P_MO_43..56 at 101..114,
        // then EXE_F0_ and EXE_F1_ at 115..124. The compose functions use these index numbers
        // directly.
        add("CON_F_", 1, 7);
        add("CON1_F0_", 0, 4);
        add("CON1_F1_", 0, 4);
        add("CON1_F2_", 0, 4);
        add("CON3_F0_", 0, 6);
        add("CON3_F1_", 0, 3);
        add("CON4_F0_", 0, 1);
        add("CON4_F2_", 0, 0);
        add("R_BTN_", 0, 63);
        add("P_MO_", 43, 56);
        add("EXE_F0_", 0, 4);
        add("EXE_F1_", 0, 4);
        return k;
    }();
    return keys;
}

} // namespace

// Index 0 has no key, so it gives an empty view like any index outside the table.
std::string_view StatementFragmentKey(int i) {
    if (i < 1 || i >= StatementTextCount)
        return {};
    return fragmentKeys()[static_cast<size_t>(i)];
}

const StatementFragments &BuiltInStatementTexts() {
    static const auto texts = [] {
        std::array<const char *, StatementTextCount> u{};
        // Every index starts as a blank. head fills 0..37 and tail fills 101..124; the key loop
        // below fills 38..100.
        u.fill(" ");
        const char *head[] = {
            " ", // 0
            "만일 거리가 ",
            "만일 소리가 ",
            "만일 ",
            "만일 리모컨",
            "만일 X축이 ",
            "만일 Y축이 ",
            "만일 Z축이 ", // 7
            "설정하지 않았다면(주석)",
            " ",
            " ",
            " ",
            " ", // 8..12
            " ",
            "와(과) 같다면 ",
            "보다 크다면 ",
            "보다 작다면 ",
            "과 ", // 13..17
            " ",
            " ",
            " ",
            " ",
            " 사이라면 ", // 18..22
            "아무런 센서 설정 없다면(주석)",
            "PF1 버튼이 ",
            "PF2 버튼이 ",
            "MZ 센서1이 ",
            "MZ 센서2가 ",
            "MZ 센서3이 ",
            "MZ 센서4가 ", // 23..29
            "눌리면",
            "눌리지 않으면",
            "감지되면",
            "감지되지 않으면", // 30..33
            "설정이 없다면(주석)",
            "의 ",
            " 버튼이 ", // 34..36
            " ",        // 37: R_BTN_0
        };
        std::copy(std::begin(head), std::end(head), u.begin());
        const char *tail[] = {
            "DC모터[1]:정회전",
            "DC모터[1]:역회전",
            "DC모터[1]:정지",
            "DC모터[2]:정회전",
            "DC모터[2]:역회전",
            "DC모터[2]:정지",
            "LED모듈[1]:파랑",
            "LED모듈[1]:빨강",
            "LED모듈[1]:파랑+빨강",
            "LED모듈[1]:모두 끔",
            "LED모듈[2]:파랑",
            "LED모듈[2]:빨강",
            "LED모듈[2]:파랑+빨강",
            "LED모듈[2]:모두 끔", // 101..114
            "아무것도 하지 않음",
            " ",
            "사운드[",
            " ",
            "인덱스 ", // 115..119
            " ",
            " 모션 실행",
            "] 출력",
            "msec 대기",
            "번으로 이동", // 120..124
        };
        std::copy(std::begin(tail), std::end(tail), u.begin() + 101);

        StatementFragments out;
        for (size_t i = 0; i < u.size(); ++i)
            out[i] = cp949FromUtf8(u[i]);
        // Key labels are in code order, with code c's text at 37 + c. Plain keys take 38..58, "*"
        // keys take 59..79 with the "[*]+" prefix, and "#" keys take 80..100 with "[#]+". Index 37
        // (code 0) keeps its blank.
        const char *keys[] = {"A",   "B",   "↖",   "↑",   "↗",   "←",   "■",   "→",   "☜",   "↓",  "☞",
                              "1번", "2번", "3번", "4번", "5번", "6번", "7번", "8번", "9번", "0번"};
        for (size_t k = 0; k < std::size(keys); ++k) {
            const std::string t = cp949FromUtf8(keys[k]);
            out[38 + k] = t;
            out[59 + k] = "[*]+" + t;
            out[80 + k] = "[#]+" + t;
        }
        return out;
    }();
    return texts;
}

// Supplies the built-in opening word of an axis condition, which ComposeConditionText uses as
// w.ST2; BuiltInST5's text joins one axis test to the next.
const std::string &BuiltInST2() {
    static const std::string t = cp949FromUtf8("만약");
    return t;
}

const std::string &BuiltInST5() {
    static const std::string t = cp949FromUtf8("이고");
    return t;
}

// ---- composed texts ----

namespace {

constexpr std::string_view kNull = "(null)";

// Texts are put together as the formatted print does: an empty piece prints "(null)", and every
// "(null)" is removed from the finished text in one left-to-right pass.
struct Printer {
    std::string out;
    // An empty piece is written as "(null)" and removed by done(), so it adds nothing; lit()
    // appends its text unchanged.
    Printer &piece(std::string_view s) {
        out += s.empty() ? kNull : s;
        return *this;
    }
    Printer &lit(std::string_view s) {
        out += s;
        return *this;
    }
    // Removes every "(null)" in one left-to-right pass over the finished text, including one
    // inside a fragment or one formed across two pieces, so "A(null) B" gives "A B".
    std::string done() const {
        std::string r;
        r.reserve(out.size());
        size_t pos = 0;
        for (size_t hit; (hit = out.find(kNull, pos)) != std::string::npos; pos = hit + kNull.size())
            r.append(out, pos, hit - pos);
        r.append(out, pos, std::string::npos);
        return r;
    }
};

// An index outside the table gives an empty view, which piece() then drops.
std::string_view frag(const StatementWords &w, int n) {
    return n >= 0 && n < StatementTextCount ? std::string_view(w.S[static_cast<size_t>(n)])
                                            : std::string_view();
}

std::string num(int v) {
    return std::to_string(v);
}

// The body of an axis with mode m and bounds byte: "{L} ≤ X", "X ≤ {U}" or "{L} ≤ X ≤ {U}".
std::string axisBody(char axis, int mode, uint8_t byte) {
    const auto &items = AxisItems(axis);
    const int lower = CodeToAccel(byte & 15);
    const int upper = CodeToAccel(static_cast<uint8_t>(byte >> 4));
    // For bounds -2 and 5, mode 1 gives "-2 ≤ X", mode 2 gives "X ≤ 5", and mode 3 (like any other
    // value, though callers skip 0) gives "-2 ≤ X ≤ 5".
    switch (mode) {
    case 1:
        return num(lower) + " " + items[1];
    case 2:
        return items[2] + " " + num(upper);
    default:
        return num(lower) + " " + items[3] + " " + num(upper);
    }
}

} // namespace

std::string ComposeConditionText(const sStatement &st, const StatementWords &w) {
    const int kind = st.CondKind;
    const int p1 = st.CondParam[0], p2 = st.CondParam[1], p3 = st.CondParam[2], p4 = st.CondParam[3];
    Printer pr;
    switch (kind) {
    case 0:
        pr.piece(frag(w, 0)).lit(" ").lit(" ").lit(" ").lit(" ");
        break;
    case 1:
    case 2:
        // p1 is the comparison index + 1, and fragment 8 + p1 names the comparison. For p1 = 4, p2
        // = 10 and p3 = 30, the text runs fragment 1 or 2, fragment 12, "10", fragment 17, "30",
        // fragment 22. p1 = 3 prints only p3 with fragment 16, and p1 = 1 or 2 prints p2 with
        // fragment 14 or 15.
        pr.piece(frag(w, kind)).lit(" ").piece(frag(w, 8 + p1)).lit(" ");
        if (p1 == 0)
            pr.piece({});
        else if (p1 == 3)
            pr.piece(num(p3)).piece(frag(w, 16));
        else if (p1 == 4)
            pr.piece(num(p2)).piece(frag(w, 17)).piece(num(p3)).piece(frag(w, 22));
        else
            pr.piece(num(p2)).piece(frag(w, 13 + p1));
        break;
    case 3:
        // Inputs 1 and 2 (the PF buttons) take the press words at 30 + p2; sensor inputs 3..6 take
        // the detection words at 32 + p2.
        pr.piece(frag(w, 3)).lit(" ").piece(frag(w, 23 + p1)).lit(" ");
        if (p1 == 0)
            pr.piece({});
        else if (p1 <= 2)
            pr.piece(frag(w, 30 + p2));
        else
            pr.piece(frag(w, 32 + p2));
        break;
    case 4:
        pr.piece(frag(w, 4)).lit(" ").lit(" ").lit(" ");
        // p1 = 0 gives fragment 34 alone. Otherwise the text is fragment 35, the key label at 37 +
        // p1, fragment 36, and the on/off word at 30 + p2.
        if (p1 == 0)
            pr.lit(" ").piece(frag(w, 34));
        else
            pr.piece(frag(w, 35)).piece(frag(w, 37 + p1)).piece(frag(w, 36)).piece(frag(w, 30 + p2));
        break;
    case 5: {
        // p1 holds three two-bit modes: X in bits 0..1, Y in 2..3 and Z in 4..5; p2..p4 are their
        // bound bytes. An axis with mode 0 is left out, and ST5 goes before Y when X is tested and
        // before Z when Y is tested.
        const int mx = p1 & 3, my = (p1 >> 2) & 3, mz = (p1 >> 4) & 3;
        pr.piece(w.ST2);
        if (mx != 0)
            pr.lit(" ").piece(axisBody('X', mx, static_cast<uint8_t>(p2)));
        pr.lit(" ").lit(" ");
        if (my != 0) {
            if (mx != 0)
                pr.piece(w.ST5).lit(" ");
            pr.piece(axisBody('Y', my, static_cast<uint8_t>(p3)));
        }
        pr.lit(" ").lit(" ");
        if (mz != 0) {
            if (my != 0)
                pr.piece(w.ST5).lit(" ");
            pr.piece(axisBody('Z', mz, static_cast<uint8_t>(p4)));
        }
        break;
    }
    default:
        // A kind without its own case prints fragment kind, or nothing when kind is past the
        // table.
        pr.piece(frag(w, kind)).lit(" ").piece({}).lit(" ").piece({});
        break;
    }
    return pr.done();
}

std::string ComposeExecutionText(const sStatement &st, const StatementWords &w) {
    const int kind = st.ExecKind;
    const int e1 = st.ExecParam[0], e2 = st.ExecParam[1];
    Printer pr;
    switch (kind) {
    case 0:
        pr.piece(frag(w, 115)).lit(" ");
        break;
    case 1:
        if (e1 == 0)
            pr.lit(" ").piece(frag(w, 115));
        else
            pr.piece(frag(w, 116)).piece(frag(w, e1 <= 42 ? 37 + e1 : 58 + e1)).piece(frag(w, 121));
        break;
    case 2:
        if (e1 == 0)
            pr.lit(" ").piece(frag(w, 115));
        else
            pr.piece(frag(w, 117)).piece(num(e1)).piece(frag(w, 122));
        break;
    case 3:
    case 4:
        // Kind 3 uses fragments 118 and 123 and kind 4 uses 119 and 124, around the rejoined value
        // e1 × 256 + e2.
        pr.piece(frag(w, 115 + kind)).piece(num(e1 * 256 + e2)).piece(frag(w, 120 + kind));
        break;
    default:
        pr.piece(frag(w, 115 + kind)).piece({});
        break;
    }
    return pr.done();
}

std::string ShownStatementText(const std::string &text) {
    // Blanks only a text that is exactly "(null)"; any other text is shown as stored.
    return text == kNull ? std::string() : text;
}

std::array<std::string, 5> StatementRowTexts(uint32_t position, const sStatement &st,
                                             const StatementWords &words) {
    return {std::to_string(position), ShownStatementText(st.Name), ComposeConditionText(st, words),
            ComposeExecutionText(st, words), ShownStatementText(st.Description)};
}

} // namespace kv
