#pragma once
// Robot platform table shared by both programs:
//  - PlatformCodes: the 51 codes in chooser order (list index -> code), PlatformIndex for the reverse
//    (51 when the code is absent);
//  - the 48-row order of the per-platform tables (PlatformRowCodes, PlatformRow) and KVdesk's
//    PlatformServoIds;
//  - the display names: BuildPlatformNames composes the 51 names from each program's language texts
//    (code page 949 bytes); the completion keys and built-in completions of both programs are data here.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

inline constexpr int PlatformCount = 51;    // list indices 0..50; 51 means "not in the table"
inline constexpr int PlatformRowCount = 48; // rows of the per-platform tables
inline constexpr int PlatformServoIdCount = 31;

// List index -> platform code.
extern const std::array<uint8_t, PlatformCount> PlatformCodes;
// Row -> platform code (PlatformCodes without 5, 6 and 7).
extern const std::array<uint8_t, PlatformRowCount> PlatformRowCodes;
// Row -> servo ID -> 1 when the platform carries a module with that ID, else 0.
extern const std::array<std::array<uint8_t, PlatformServoIdCount>, PlatformRowCount> PlatformServoIds;

// List index of a code: first match of a linear search, PlatformCount (51) when absent.
int PlatformIndex(uint8_t code);
// Row of a code in the 48-row order, -1 for codes without a row (5, 6, 7 and codes not in the table).
int PlatformRow(uint8_t code);
// Code at a list index; the caller keeps the index within 0..50.
inline uint8_t PlatformCodeAt(int index) {
    return PlatformCodes.at(static_cast<size_t>(index));
}
// The servo-ID byte of a code's row; 0 for codes without a row or IDs outside 0..30.
uint8_t PlatformHasServo(uint8_t code, int id);

// Which program's texts complete the names.
enum class PlatformProgram { Kvdesk, Velmora };

// The language text of a key ("T200", "T83", ...) as code page 949 bytes; empty when the key has no text.
using PlatformTextLookup = std::function<std::string(std::string_view key)>;

// The fixed part of the name at a list index (ASCII; the "MZ-1x0  " prefixes end in two blanks).
// Empty outside 0..50.
std::string_view PlatformFixedName(int index);
// The program's language key that completes the name at a list index; empty for 0..9 and outside 0..50.
std::string_view PlatformCompletionKey(PlatformProgram program, int index);
// The program's built-in texts of its completion keys (18 keys for KVdesk, 21 for Velmora), in key
// order, as code page 949 bytes; each program's built-in language table takes them from here.
std::vector<std::pair<std::string, std::string>> PlatformBuiltInCompletions(PlatformProgram program);

// The 51 display names in list order: the fixed part, followed for indices 10..50 by the program's text
// of the completion key, as it is in force now (an absent key gives the prefix alone).
std::array<std::string, PlatformCount> BuildPlatformNames(PlatformProgram program,
                                                          const PlatformTextLookup &text);

// The name at a list index of built names; empty for index 51 (and anything outside 0..50).
inline const std::string &PlatformNameAt(const std::array<std::string, PlatformCount> &names, int index) {
    static const std::string empty;
    return index >= 0 && index < PlatformCount ? names[static_cast<size_t>(index)] : empty;
}

} // namespace kv
