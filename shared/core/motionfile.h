#pragma once
// Motion files (".kvm", written by the motion editor): one line of ":"-closed fields, read by the
// controller tool into a fixed-capacity record.
#include "core/token.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr size_t MotionServoCapacity = 31;
inline constexpr size_t MotionSceneCapacity = 2000;

struct SCENE_INFO {
    int32_t SceneNumber = 0;
    std::string Text3; // scene field 3, kept as read
    int32_t Frames = 0;
    int32_t Time = 0; // milliseconds
    std::array<std::array<uint8_t, 5>, MotionServoCapacity> ServoSlots{};

    bool operator==(const SCENE_INFO &) const = default;
};

struct MOTION_INFO {
    MOTION_INFO() : Scenes(MotionSceneCapacity) {}

    std::string Text7; // header fields 7, 3, 4 and 5: kept as read, never interpreted
    std::string Text3;
    uint8_t LeadCode = 0;
    std::string Text4;
    std::string Text5;
    uint8_t Platform = 0;
    int32_t LeadNumber = 0;
    int32_t SceneCount = 0;
    uint8_t ServoCount = 0;
    // Slot bytes 0..5 per module; the file's block gives them in the order 0, 1, 3, 2, 5, 4.
    std::array<std::array<uint8_t, 6>, MotionServoCapacity> ServoSlots{};
    std::vector<SCENE_INFO> Scenes; // fixed size: MotionSceneCapacity

    bool operator==(const MOTION_INFO &) const = default;
};

// Reads the motion file at path into info; ok() is the original's 1. A UTF-8 byte-order mark before the
// line is read past.
// NoPath: empty path, nothing done and nothing to show. LoadFailed: cannot be opened or read, larger than
// MaxFileBytes, or no text (error says why; see FirstLine). Refused: an empty file or first line
// (EmptyFile), or ServoCount above 31, SceneCount above 2000 or below 0 (a header cut short gives -1;
// CountsExceed).
// In these three cases info is untouched. Throws ConversionError for a field that must be an integer and
// is not (values before it stay).
// The record is not cleared first: slots and scenes past the counts keep their values.
ReadResult ReadMotionFile(const std::string &path, MOTION_INFO &info);
// The same on a file's bytes already in memory.
ReadResult ReadMotionData(std::string_view content, MOTION_INFO &info);

} // namespace kv
