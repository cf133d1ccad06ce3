#pragma once
// Which statement kinds each robot platform supports (Velmora's feature tabs and check boxes).
// The seven flags, in order: distance, sound level, touch/proximity, remote key, acceleration
// (condition kinds 1..5), motion, sound output (execution kinds 1, 2).
#include "core/platform.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kv {

inline constexpr int FeatureCount = 7;
using FeatureFlags = std::array<uint8_t, FeatureCount>; // 0 or 1 each

// Flag indexes (0-based) of the seven features.
enum Feature : int {
    FeatureDistance = 0,
    FeatureSoundIn,
    FeatureTouchIr,
    FeatureRemocon,
    FeatureAccel,
    FeatureMotionPlay,
    FeatureSoundOut,
};

// One row per platform, in the 48-row order of PlatformRowCodes.
extern const std::array<FeatureFlags, PlatformRowCount> PlatformFeatures;

// The row of a code; none for 0, 5, 6, 7 and codes outside the platform list (row 0 is never taken).
std::optional<FeatureFlags> PlatformFeatureFlags(uint8_t code);

// What the tabs and check boxes show for a code: its row, or every flag set for a code without one
// (a platform we know nothing about restricts nothing, as at start).
FeatureFlags FeatureFlagsForPlatform(uint8_t code);

// Every flag set: the state at start.
inline constexpr FeatureFlags AllFeatures{1, 1, 1, 1, 1, 1, 1};

// The feature a condition kind (1..5) or execution kind (1, 2) needs; -1 for kinds without a flag.
int FeatureOfCondKind(uint8_t kind);
int FeatureOfExecKind(uint8_t kind);

// A statement kind read from a file makes its tab visible; no kind hides one.
void ShowCondKind(FeatureFlags &visible, uint8_t kind);
void ShowExecKind(FeatureFlags &visible, uint8_t kind);

} // namespace kv
