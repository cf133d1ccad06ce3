/*
 * Builds the per-platform feature table once, at static initialisation, and answers which
 * statement-kind tabs to show. A lookup goes from a platform code through PlatformRow to the table
 * and falls back to every flag set. The kind helpers map condition and execution kinds to flag
 * indexes and only ever turn flags on.
 */
#include "features.h"

namespace kv {

namespace {
constexpr FeatureFlags kAll{1, 1, 1, 1, 1, 1, 1};
constexpr FeatureFlags kSmall{1, 1, 1, 0, 1, 1, 0};    // codes 1, 2, 3, 8
constexpr FeatureFlags kMz{1, 1, 1, 1, 0, 1, 1};       // 101, 110, 112..162
constexpr FeatureFlags kNoMotion{1, 1, 1, 1, 0, 0, 1}; // 111
} // namespace

const std::array<FeatureFlags, PlatformRowCount> PlatformFeatures = [] {
    std::array<FeatureFlags, PlatformRowCount> rows{};
    rows[0] = kAll;
    rows[1] = rows[2] = rows[3] = kSmall;
    rows[4] = kAll;
    rows[5] = kSmall;
    for (size_t r = 6; r < rows.size(); ++r)
        rows[r] = kMz;
    // Set after the loop, so this row's exception overrides the default the loop gave it.
    rows[8] = kNoMotion;
    return rows;
}();

std::optional<FeatureFlags> PlatformFeatureFlags(uint8_t code) {
    // Code 0 is refused before the lookup, so it never gets a row.
    if (code == 0)
        return std::nullopt;
    int row = PlatformRow(code);
    if (row < 0)
        return std::nullopt;
    return PlatformFeatures[static_cast<size_t>(row)];
}

FeatureFlags FeatureFlagsForPlatform(uint8_t code) {
    return PlatformFeatureFlags(code).value_or(AllFeatures);
}

int FeatureOfCondKind(uint8_t kind) {
    // Condition kinds 1 to 5 map to flag indexes 0 to 4; kind 3, for instance, gives
    // FeatureTouchIr.
    return kind >= 1 && kind <= 5 ? kind - 1 : -1;
}

int FeatureOfExecKind(uint8_t kind) {
    if (kind == 1)
        return FeatureMotionPlay;
    if (kind == 2)
        return FeatureSoundOut;
    return -1;
}

void ShowCondKind(FeatureFlags &visible, uint8_t kind) {
    if (int f = FeatureOfCondKind(kind); f >= 0)
        visible[static_cast<size_t>(f)] = 1;
}

void ShowExecKind(FeatureFlags &visible, uint8_t kind) {
    if (int f = FeatureOfExecKind(kind); f >= 0)
        visible[static_cast<size_t>(f)] = 1;
}

} // namespace kv
