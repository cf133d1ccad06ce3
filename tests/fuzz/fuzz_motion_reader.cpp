// The motion file reader on arbitrary bytes: no read past the record, no count above it.
#include "core/errors.h"
#include "core/images.h"
#include "core/motionfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // One record for every input: MOTION_INFO is large, and the reader must cope with leftovers.
    static kv::MOTION_INFO m;
    bool ok = false;
    try {
        ok = kv::ReadMotionData(std::string_view(reinterpret_cast<const char *>(data), size), m).ok();
    } catch (const kv::KvError &) {
    }
    if (m.ServoCount > kv::MotionServoCapacity || m.SceneCount < 0 ||
        size_t(m.SceneCount) > kv::MotionSceneCapacity || m.Scenes.size() != kv::MotionSceneCapacity)
        std::abort();
    if (ok) {
        const size_t M = m.ServoCount, S = size_t(m.SceneCount);
        if (kv::MotionImage(m).size() != 14 + 9 + 6 * M + S * (6 + 5 * M) + 1)
            std::abort();
    }
    return 0;
}
