#pragma once
// The 8 bytes that open every controller frame, in both directions.
#include <array>
#include <cstdint>

namespace kv {

constexpr std::array<uint8_t, 8> FrameHeader{0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA};

} // namespace kv
