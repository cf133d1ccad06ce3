#pragma once
// Remote-control keys shared by both programs:
//  - the 21 keys and their plain codes 1..21 (RemoteKey, RemoteKeyLabels);
//  - the modifiers "*" (+21) and "#" (+42) as the state RemoconShift (0 none, 1 "*", 2 "#") and its
//    transitions;
//  - RemoteKeyNames, the 63 names of the codes 1..63 in code order ("BTN_A" .. "BTN_SHARP_0").
#include <array>
#include <cstdint>
#include <string_view>

namespace kv {

inline constexpr int RemoteKeyCount = 21;     // keys on the remote, codes 1..21
inline constexpr int RemoteKeyNameCount = 63; // codes 1..63 with both modifiers

// Plain key codes; the digits 1..9 are 12..20 and 0 is 21.
enum class RemoteKey : uint8_t {
    A = 1,
    B,
    LR,
    U,
    RR,
    L,
    C,
    R,
    LA,
    D,
    RA,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Digit0,
};

// Modifier states of the panel (RemoconShift).
inline constexpr int32_t RemoconNone = 0;
inline constexpr int32_t RemoconStar = 1;
inline constexpr int32_t RemoconSharp = 2;

// Caption of each key in code order: "A", "B", "LR", ..., "9", "0".
extern const std::array<std::string_view, RemoteKeyCount> RemoteKeyLabels;
// Name of code c at index c - 1.
extern const std::array<std::string_view, RemoteKeyNameCount> RemoteKeyNames;

// The code a key sends under a modifier state: +21 for "*", +42 for "#"; any other state sends it plain.
uint8_t RemoteKeyCode(RemoteKey key, int32_t shift);
// The state after a modifier button (RemoconStar or RemoconSharp) is pressed: from none it takes that
// modifier; with either modifier in force it goes back to none.
int32_t RemoconShiftAfter(int32_t shift, int32_t pressed);
// Name of a code 1..63; empty outside that range.
std::string_view RemoteKeyName(int code);
// Code of a name (index + 1), 0 when the name is not one of RemoteKeyNames.
int RemoteKeyCodeOfName(std::string_view name);

} // namespace kv
