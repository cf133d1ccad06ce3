/*
 * Reads a motion file's first line into a MOTION_INFO. countsExceed first splits the header on its
 * own, and only when its counts fit does readMotionLine convert every field in order with a
 * FieldReader, writing into the record's fixed arrays. ReadMotionFile loads the line from disk,
 * and ReadMotionData does the rest.
 */
#include "core/motionfile.h"

#include "core/convert.h"

namespace kv {

namespace {

// Whether the header's counts would not fit. A bad integer field before a count still ends the read
// with its own error at its own place, as nothing out of range has been stored by then.
bool countsExceed(std::string_view line) {
    std::array<std::string_view, 12> h;
    std::string_view rest = line;
    for (auto &field : h)
        field = SplitToken(rest);
    for (int i : {0, 5, 8})
        if (!tryStrToInt(h[i]))
            return false;
    auto scenes = tryStrToInt(h[9]);
    if (!scenes)
        return false;
    // This is checked before anything is stored, so the loops below never index past
    // MotionSceneCapacity; a count of -1 or 2001 refuses the file.
    if (*scenes < 0 || *scenes > static_cast<int32_t>(MotionSceneCapacity))
        return true;
    auto servos = tryStrToInt(h[11]);
    // Compared as the byte it is stored in: 40 exceeds 31, while 260 becomes 4 and passes.
    return servos && static_cast<uint8_t>(*servos) > MotionServoCapacity;
}

ReadResult readMotionLine(std::string_view line, MOTION_INFO &m) {
    if (countsExceed(line))
        return {ReadStatus::Refused, Refusal::CountsExceed};

    FieldReader f(line);
    m.LeadCode = f.byte();
    f.skip();
    m.Text3 = f.text();
    m.Text4 = f.text();
    m.Text5 = f.text();
    (void)f.integer(); // converted only to be checked
    m.Text7 = f.text();
    m.LeadNumber = f.number();
    m.Platform = f.byte();
    m.SceneCount = f.integer();
    f.skip();
    m.ServoCount = f.byte();
    f.skip();

    const int servos = m.ServoCount;
    for (int i = 0; i < servos; ++i) {
        auto &slot = m.ServoSlots[i];
        // Bytes are stored by slot index in the file's order, so slot[3] takes the third byte
        // read.
        for (int b : {0, 1, 3, 2, 5, 4})
            slot[b] = f.byte();
    }
    for (int32_t s = 0; s < m.SceneCount; ++s) {
        SCENE_INFO &sc = m.Scenes[s];
        sc.SceneNumber = f.integer();
        (void)f.integer();
        sc.Text3 = f.text();
        sc.Frames = f.integer();
        sc.Time = f.integer();
        for (int i = 0; i < servos; ++i) {
            // Within a scene, each servo's five bytes follow one field that is not kept.
            f.skip();
            for (auto &b : sc.ServoSlots[i])
                b = f.byte();
        }
    }
    return {ReadStatus::Ok};
}

} // namespace

ReadResult ReadMotionData(std::string_view content, MOTION_INFO &info) {
    std::string_view line;
    if (const ReadResult r = FirstLine(content, line); !r.ok())
        return r;
    return readMotionLine(line, info);
}

ReadResult ReadMotionFile(const std::string &path, MOTION_INFO &info) {
    if (path.empty())
        return {ReadStatus::NoPath};
    std::string line;
    if (const int error = LoadFirstLine(path, line))
        return ReadResult::loadFailed(error);
    return ReadMotionData(line, info);
}

} // namespace kv
