/*
 * Defines the platform tables that platform.h declares, and derives the per-row tables from them
 * during static initialisation. PlatformRowCodes filters the list codes, and PlatformServoIds
 * expands kServoMasks, whose entries must therefore stay in that row order. Each name has two
 * parts. kFixedNames covers list indices 0..9. For 10..50, a Completion entry gives the ASCII
 * prefix plus, for each program, a language key and its built-in UTF-8 text. BuildPlatformNames
 * joins the prefix to the looked-up text, and PlatformBuiltInCompletions passes the built-in texts
 * to each program's language table.
 */
#include "platform.h"

#include "codepage.h"

#include <map>

namespace kv {

// A code's position here is its list index, so 101 is index 9 and 110 is index 10. Codes must stay
// unique, because both searches return the first match.
const std::array<uint8_t, PlatformCount> PlatformCodes = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   101, //
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, //
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, //
    130, 131, 132, 133, 134, 135, 136, 137, 138, 139, //
    140, 141, 142, 143, 144, 150, 151, 152, 160, 161, 162,
};

// Dropping 5, 6 and 7 from the 51 codes leaves exactly PlatformRowCount (48). Any code added to
// PlatformCodes needs a kServoMasks entry at the same row.
const std::array<uint8_t, PlatformRowCount> PlatformRowCodes = [] {
    std::array<uint8_t, PlatformRowCount> rows{};
    size_t r = 0;
    for (uint8_t code : PlatformCodes)
        if (code < 5 || code > 7)
            rows[r++] = code;
    return rows;
}();

namespace {

// Servo IDs present per row, as bit masks (bit n = ID n).
constexpr uint32_t ids(int from, int to) {
    // Sets bits from..to, both included, so ids(0, 3) is 15.
    uint32_t m = 0;
    for (int i = from; i <= to; ++i)
        m |= 1u << i;
    return m;
}
constexpr uint32_t id(int n) {
    return 1u << n;
}
constexpr uint32_t kTop = id(29) | id(30);

// One mask per row, in PlatformRowCodes order; the trailing comments give the row and its code.
// Row 45 (code 160) yields 1 at IDs 0, 3 and 6..10, and 0 elsewhere.
constexpr std::array<uint32_t, PlatformRowCount> kServoMasks = {
    0,                          // 0: code 0
    ids(0, 15),                 // 1: code 1
    ids(0, 15),                 // 2: code 2
    ids(0, 15),                 // 3: code 3
    ids(0, 30),                 // 4: code 4
    ids(0, 16),                 // 5: code 8
    ids(0, 15),                 // 6: code 101
    kTop,                       // 7: 110
    0,                          // 8: 111
    id(29),                     // 9: 112
    id(29),                     // 10: 113
    kTop,                       // 11: 114
    kTop,                       // 12: 115
    kTop,                       // 13: 116
    kTop,                       // 14: 117
    kTop,                       // 15: 118
    kTop,                       // 16: 119
    id(0),                      // 17: 120
    ids(0, 1),                  // 18: 121
    id(0) | id(29),             // 19: 122
    id(0) | kTop,               // 20: 123
    id(0) | kTop,               // 21: 124
    id(0) | kTop,               // 22: 125
    id(0) | kTop,               // 23: 126
    id(0) | kTop,               // 24: 127
    id(0) | kTop,               // 25: 128
    ids(0, 1) | kTop,           // 26: 129
    kTop,                       // 27: 130
    ids(0, 3),                  // 28: 131
    ids(0, 1) | kTop,           // 29: 132
    ids(0, 3) | kTop,           // 30: 133
    ids(0, 3) | kTop,           // 31: 134
    ids(0, 3) | kTop,           // 32: 135
    ids(0, 3) | kTop,           // 33: 136
    ids(0, 3) | kTop,           // 34: 137
    ids(0, 2) | kTop,           // 35: 138
    ids(0, 3) | kTop,           // 36: 139
    ids(0, 3) | id(6),          // 37: 140
    ids(0, 6),                  // 38: 141
    ids(0, 6),                  // 39: 142
    ids(0, 6),                  // 40: 143
    ids(0, 5),                  // 41: 144
    ids(0, 7),                  // 42: 150
    ids(0, 9),                  // 43: 151
    ids(0, 7),                  // 44: 152
    id(0) | id(3) | ids(6, 10), // 45: 160
    ids(0, 5),                  // 46: 161
    ids(0, 10),                 // 47: 162
};

constexpr std::array<std::string_view, 10> kFixedNames = {
    "None",         "Alvane PAVO",  "Alvane REXA",  "Alvane KANI",   "Alvane Others",
    "Morrick PAVO", "Morrick REXA", "Morrick KANI", "Alvane PAVO17", "MZ-PAVO",
};

// Completion of the names at list indices 10..50: prefix, each program's key and built-in text (UTF-8).
struct Completion {
    // kvKey and kvText serve PlatformProgram::Kvdesk, and vmKey and vmText serve the other
    // program.
    std::string_view prefix;
    std::string_view kvKey, vmKey;
    const char *kvText, *vmText;
};

// Ten entries share the prefix P. The three groups built from this macro repeat the same keys, so
// one key completes three names.
#define KV_CHAPTERS(P)                                                                                       \
    {P, "T200", "T83", "1장", "1장"}, {P, "T201", "T84", "2장", "2장"}, {P, "T202", "T85", "3장", "3장"},    \
        {P, "T204", "T87", "5장", "5장"}, {P, "T205", "T88", "6장", "6장"},                                  \
        {P, "T206", "T89", "7장", "7장"}, {P, "T208", "T91", "9장", "9장"},                                  \
        {P, "T209", "T92", "10장", "10장"}, {P, "T210", "T93", "11장", "11장"}, {                            \
        P, "T211", "T94", "12장", "12장"                                                                    \
    }

// Entry i completes list index i + 10: 30 chapter entries, then groups of 5, 3 and 3, which makes
// 41 (PlatformCount - 10).
constexpr Completion kCompletions[PlatformCount - 10] = {
    KV_CHAPTERS("MZ-110  "),
    KV_CHAPTERS("MZ-120  "),
    KV_CHAPTERS("MZ-130  "),
    {"MZ-140  ", "T217", "T100", "1~2장", "1~2장"},
    {"MZ-140  ", "T218", "T101", "3~4장", "3~4장"},
    {"MZ-140  ", "T219", "T102", "5~6장", "5~6장"},
    {"MZ-140  ", "T220", "T103", "8~9장", "8~9장"},
    {"MZ-140  ", "T221", "T104", "10~11장", "10~11장"},
    {"MZ-150  ", "T222", "T105", "1~3장", "1~3장"},
    {"MZ-150  ", "T223", "T106", "5~7장", "5~7장"},
    {"MZ-150  ", "T224", "T107", "9~11장", "9~11장"},
    // KVdesk reuses the 150 keys for 160; Velmora has keys of its own.
    {"MZ-160  ", "T222", "T108", "1~3장", "1~4장"},
    {"MZ-160  ", "T223", "T109", "5~7장", "5~8장"},
    {"MZ-160  ", "T224", "T110", "9~11장", "9~12장"},
};
#undef KV_CHAPTERS

// Index 10 gives the first entry (keys T200 and T83); any index outside 10..50 gives null.
const Completion *completionAt(int index) {
    if (index < 10 || index >= PlatformCount)
        return nullptr;
    return &kCompletions[index - 10];
}

} // namespace

// Each byte is bit i of row r's mask, as 0 or 1; only bits 0..30 are ever read.
const std::array<std::array<uint8_t, PlatformServoIdCount>, PlatformRowCount> PlatformServoIds = [] {
    std::array<std::array<uint8_t, PlatformServoIdCount>, PlatformRowCount> t{};
    for (size_t r = 0; r < t.size(); ++r)
        for (size_t i = 0; i < PlatformServoIdCount; ++i)
            t[r][i] = (kServoMasks[r] >> i) & 1u;
    return t;
}();

// An absent code gives PlatformCount (51), not -1, and PlatformNameAt turns that into an empty
// name.
int PlatformIndex(uint8_t code) {
    for (int i = 0; i < PlatformCount; ++i)
        if (PlatformCodes[static_cast<size_t>(i)] == code)
            return i;
    return PlatformCount;
}

// Returns -1 for 5, 6, 7 and for unlisted codes; PlatformHasServo checks for this before indexing.
int PlatformRow(uint8_t code) {
    for (int r = 0; r < PlatformRowCount; ++r)
        if (PlatformRowCodes[static_cast<size_t>(r)] == code)
            return r;
    return -1;
}

uint8_t PlatformHasServo(uint8_t code, int id) {
    int row = PlatformRow(code);
    if (row < 0 || id < 0 || id >= PlatformServoIdCount)
        return 0;
    return PlatformServoIds[static_cast<size_t>(row)][static_cast<size_t>(id)];
}

// Indices 10..50 give only the group prefix; the rest of the name is the text of
// PlatformCompletionKey.
std::string_view PlatformFixedName(int index) {
    if (index >= 0 && index < 10)
        return kFixedNames[static_cast<size_t>(index)];
    if (const Completion *c = completionAt(index))
        return c->prefix;
    return {};
}

std::string_view PlatformCompletionKey(PlatformProgram program, int index) {
    const Completion *c = completionAt(index);
    if (!c)
        return {};
    return program == PlatformProgram::Kvdesk ? c->kvKey : c->vmKey;
}

std::vector<std::pair<std::string, std::string>> PlatformBuiltInCompletions(PlatformProgram program) {
    // Ordered by key number, each key once (KVdesk's T222..T224 complete two groups).
    std::map<int, std::pair<std::string, std::string>> byNumber;
    for (const Completion &c : kCompletions) {
        bool kv = program == PlatformProgram::Kvdesk;
        std::string_view key = kv ? c.kvKey : c.vmKey;
        // The number after "T" orders the map, so T83 comes before T100, whereas string order
        // would reverse them.
        int number = std::stoi(std::string(key.substr(1)));
        // try_emplace keeps the first text seen for a key. For PlatformProgram::Kvdesk, the
        // chapter groups and the 160 entries repeat keys, which leaves 18; the other program's 160
        // keys are its own, which gives 21.
        byNumber.try_emplace(number, std::string(key), cp949FromUtf8(kv ? c.kvText : c.vmText));
    }
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(byNumber.size());
    for (auto &[n, entry] : byNumber)
        out.push_back(std::move(entry));
    return out;
}

std::array<std::string, PlatformCount> BuildPlatformNames(PlatformProgram program,
                                                          const PlatformTextLookup &text) {
    std::array<std::string, PlatformCount> names;
    for (int i = 0; i < PlatformCount; ++i) {
        std::string name(PlatformFixedName(i));
        std::string_view key = PlatformCompletionKey(program, i);
        // No key (indices 0..9) or an empty lookup function leaves the fixed part as it is. With
        // PlatformProgram::Kvdesk, index 10 becomes its prefix followed by text("T200").
        if (!key.empty() && text)
            name += text(key);
        names[static_cast<size_t>(i)] = std::move(name);
    }
    return names;
}

} // namespace kv
