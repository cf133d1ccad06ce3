/*
 * Holds the key captions and the 63 code names, and maps between keys, modifier states, codes and
 * names. A code is the plain key number plus 21 for "*" or 42 for "#". A name sits at index code -
 * 1, so the arrays and this arithmetic must keep the same order.
 */
#include "remotekeys.h"

namespace kv {

const std::array<std::string_view, RemoteKeyCount> RemoteKeyLabels = {
    "A", "B", "LR", "U", "RR", "L", "C", "R", "LA", "D", "RA",
    "1", "2", "3",  "4", "5",  "6", "7", "8", "9",  "0",
};

const std::array<std::string_view, RemoteKeyNameCount> RemoteKeyNames = {
    "BTN_A",       "BTN_B",       "BTN_LR",       "BTN_U",       "BTN_RR",       "BTN_L",
    "BTN_C",       "BTN_R",       "BTN_LA",       "BTN_D",       "BTN_RA",       "BTN_1",
    "BTN_2",       "BTN_3",       "BTN_4",        "BTN_5",       "BTN_6",        "BTN_7",
    "BTN_8",       "BTN_9",       "BTN_0",        "BTN_STAR_A",  "BTN_STAR_B",   "BTN_STAR_LR",
    "BTN_STAR_U",  "BTN_STAR_RR", "BTN_STAR_L",   "BTN_STAR_C",  "BTN_STAR_R",   "BTN_STAR_LA",
    "BTN_STAR_D",  "BTN_STAR_RA", "BTN_STAR_1",   "BTN_STAR_2",  "BTN_STAR_3",   "BTN_STAR_4",
    "BTN_STAR_5",  "BTN_STAR_6",  "BTN_STAR_7",   "BTN_STAR_8",  "BTN_STAR_9",   "BTN_STAR_0",
    "BTN_SHARP_A", "BTN_SHARP_B", "BTN_SHARP_LR", "BTN_SHARP_U", "BTN_SHARP_RR", "BTN_SHARP_L",
    "BTN_SHARP_C", "BTN_SHARP_R", "BTN_SHARP_LA", "BTN_SHARP_D", "BTN_SHARP_RA", "BTN_SHARP_1",
    "BTN_SHARP_2", "BTN_SHARP_3", "BTN_SHARP_4",  "BTN_SHARP_5", "BTN_SHARP_6",  "BTN_SHARP_7",
    "BTN_SHARP_8", "BTN_SHARP_9", "BTN_SHARP_0",
};

// For example, Digit0 (21) under RemoconSharp gives 21 + 42 = 63, the last name, BTN_SHARP_0.
uint8_t RemoteKeyCode(RemoteKey key, int32_t shift) {
    int code = static_cast<int>(key);
    if (shift == RemoconStar)
        code += RemoteKeyCount;
    else if (shift == RemoconSharp)
        code += 2 * RemoteKeyCount;
    return static_cast<uint8_t>(code);
}

// Any press while a modifier is in force clears it, including a press of the other modifier: "*"
// then "#" leaves none.
int32_t RemoconShiftAfter(int32_t shift, int32_t pressed) {
    return shift == RemoconNone ? pressed : RemoconNone;
}

// Codes 1..63 map to index code - 1, so code 1 gives BTN_A.
std::string_view RemoteKeyName(int code) {
    if (code < 1 || code > RemoteKeyNameCount)
        return {};
    return RemoteKeyNames[static_cast<size_t>(code - 1)];
}

// Matches exactly and case-sensitively; for example, BTN_STAR_A gives 22.
int RemoteKeyCodeOfName(std::string_view name) {
    for (size_t i = 0; i < RemoteKeyNames.size(); ++i)
        if (RemoteKeyNames[i] == name)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace kv
