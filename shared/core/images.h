#pragma once
// Download images: whole controller frames (head FF FF AA 55 AA 55 37 BA, command, platform,
// big-endian payload length, payload, XOR of the payload) built from the records as read.
#include "core/actionfile.h"
#include "core/motionfile.h"

#include <cstdint>
#include <vector>

namespace kv {

// Command 1. Payload length 9 + 6M + S(6 + 5M). Throws std::out_of_range for counts the record
// cannot hold (the readers refuse such files).
std::vector<uint8_t> MotionImage(const MOTION_INFO &info);
// Command 2. Payload length 7 + 12n. Throws std::out_of_range when StatementCount exceeds the record.
std::vector<uint8_t> ActionImage(const sActionInfo &info);

// The payload length L of an image (bytes 10 to 13).
uint32_t ImagePayloadLength(const std::vector<uint8_t> &image);

} // namespace kv
