/*
 * Builds controller download frames from motion and action records: begin writes the 8-byte
 * FrameHeader, the command, the platform and a big-endian payload length, each image function
 * appends its payload, and finish appends the XOR of every byte after the 14-byte head. The length
 * handed to begin is computed from the counts before any payload is written, so it must match
 * exactly what the loops then append. ImagePayloadLength reads that length back from a built
 * image.
 */
#include "core/images.h"

#include "core/frame.h"

#include <stdexcept>

namespace kv {

namespace {

// 8 header bytes, then the command, the platform and the 4-byte length; the payload starts at this
// index.
constexpr size_t HeadSize = 14;

void put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

void put32(std::vector<uint8_t> &v, uint32_t x) {
    put16(v, x >> 16);
    put16(v, x);
}

// Reserves the whole frame at once: the head, the payload and the one checksum byte.
void begin(std::vector<uint8_t> &v, uint8_t command, uint8_t platform, uint32_t length) {
    v.reserve(HeadSize + length + 1);
    v.insert(v.end(), FrameHeader.begin(), FrameHeader.end());
    v.push_back(command);
    v.push_back(platform);
    put32(v, length);
}

// Must run last, once the payload is complete; the head is left out of the XOR.
void finish(std::vector<uint8_t> &v) {
    uint8_t x = 0;
    for (size_t i = HeadSize; i < v.size(); ++i)
        x ^= v[i];
    v.push_back(x);
}

} // namespace

std::vector<uint8_t> MotionImage(const MOTION_INFO &m) {
    if (m.ServoCount > m.ServoSlots.size() || m.SceneCount < 0 ||
        static_cast<size_t>(m.SceneCount) > m.Scenes.size())
        throw std::out_of_range("motion counts exceed the record");
    const uint32_t M = m.ServoCount;
    const uint32_t S = static_cast<uint32_t>(m.SceneCount);
    std::vector<uint8_t> v;
    // 9 = LeadNumber (4) + Platform (1) + two 2-byte counts; for example M = 2 and S = 1 give 9 +
    // 12 + 16 = 37.
    begin(v, 1, m.Platform, 9 + 6 * M + S * (6 + 5 * M));
    put32(v, static_cast<uint32_t>(m.LeadNumber));
    v.push_back(m.Platform);
    put16(v, S);
    put16(v, M);
    for (uint32_t i = 0; i < M; ++i)
        for (int b : {0, 1, 3, 2, 5, 4}) // the file's order again
            v.push_back(m.ServoSlots[i][b]);
    for (uint32_t s = 0; s < S; ++s) {
        const SCENE_INFO &sc = m.Scenes[s];
        put16(v, static_cast<uint32_t>(sc.SceneNumber));
        put16(v, static_cast<uint32_t>(sc.Frames));
        put16(v, static_cast<uint32_t>(sc.Time));
        for (uint32_t i = 0; i < M; ++i)
            v.insert(v.end(), sc.ServoSlots[i].begin(), sc.ServoSlots[i].end());
    }
    finish(v);
    return v;
}

std::vector<uint8_t> ActionImage(const sActionInfo &a) {
    if (a.StatementCount > a.Statements.size())
        throw std::out_of_range("statement count exceeds the record");
    const uint32_t n = a.StatementCount;
    std::vector<uint8_t> v;
    begin(v, 2, a.Platform, 7 + 12 * n);
    put32(v, static_cast<uint32_t>(a.LeadNumber));
    v.push_back(a.Platform);
    put16(v, n);
    for (uint32_t i = 0; i < n; ++i) {
        const sStatement &st = a.Statements[i];
        put16(v, st.Number & 0xFF); // its low byte, as the image has always carried it
        for (uint8_t b : st.ParamBlock())
            v.push_back(b);
    }
    finish(v);
    return v;
}

uint32_t ImagePayloadLength(const std::vector<uint8_t> &image) {
    if (image.size() < HeadSize)
        return 0;
    return uint32_t(image[10]) << 24 | uint32_t(image[11]) << 16 | uint32_t(image[12]) << 8 | image[13];
}

} // namespace kv
