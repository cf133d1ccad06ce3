/*
 * Checks a controller's reply bytes against the command sent and returns a verdict plus the values
 * the reply stores or shows, leaving the applying to the caller. CommonReplyTest checks the frame
 * head and whether the whole frame has arrived. EvaluateReply runs that test first, then splits by
 * policy: the action editor accepts only a 4-byte memory reply or a 2-byte version reply, while
 * the controller tool has a rule for each command. DisplayClearedBy names the display the
 * controller tool empties before sending.
 */
#include "link/replyrules.h"

#include "core/platform.h"

#include <algorithm>

namespace kv {

bool CommonReplyTest(const uint8_t *rx, uint32_t count, uint8_t command, uint32_t &length) {
    // Under 15 bytes even a reply with no data is incomplete, so the caller keeps waiting.
    if (count < 15 || rx[0] != 0xFF || rx[1] != 0xFF || rx[7] != 0xBA || rx[8] != command)
        return false;
    // Big-endian data length from bytes 10 to 13: for example 00 00 00 04 gives 4, so the frame is
    // complete only from 19 bytes (14 head bytes, the data, and one more).
    length = uint32_t(rx[10]) << 24 | uint32_t(rx[11]) << 16 | uint32_t(rx[12]) << 8 | rx[13];
    return uint64_t(count) >= uint64_t(length) + 15; // 64-bit: a huge length must not wrap round
}

ReplyEffect EvaluateReply(const LinkPolicy &policy, uint8_t command, std::span<const uint8_t> buffer,
                          std::span<const uint8_t> rx) {
    ReplyEffect e;
    uint32_t len = 0;
    if (!CommonReplyTest(rx.data(), uint32_t(rx.size()), command, len))
        return e;
    // Data starts at byte 14; the length test above keeps this subspan inside rx.
    const auto reply = rx.subspan(14, len);
    // A reply longer than the caller's buffer is cut to it.
    const auto copy = reply.first(std::min<size_t>(len, buffer.size()));
    // Returns a copy of e, so any effects set before the call go with the Accept.
    auto accept = [&](bool withCopy) {
        if (withCopy)
            e.copyBack = copy;
        e.verdict = ReplyVerdict::Accept;
        return e;
    };

    if (!policy.controllerTool) {
        if ((command == CmdQueryMemory && len == 4) || (command == CmdReadVersion && len == 2))
            return accept(true);
        return e;
    }

    // The controller keeps 31 modules; zero points past ID 30 have nowhere to go.
    const auto zeroPoints = reply.first(std::min<size_t>(len, ControllerState{}.ControllerZeroPoints.size()));
    switch (command) {
    case CmdReadBlock:
        return accept(true);
    case CmdReadZeroPoints:
        e.storeZeroPoints = zeroPoints;
        e.showZeroPoints = zeroPoints;
        e.zeroPointsMoveUpDowns = true;
        return accept(true);
    case CmdReadSerial:
    case CmdReadText13:
    case CmdReadVersion:
    case CmdBeginDownload: {
        // Version replies must be 2 bytes, begin-download replies 1 byte, and serial and text-13
        // replies 13 bytes; any other length keeps waiting.
        const uint32_t want = command == CmdReadVersion ? 2 : command == CmdBeginDownload ? 1 : 13;
        return len == want ? accept(true) : e;
    }
    case CmdWriteZeroPoints:
        // An echo byte past what the caller holds cannot match anything sent.
        for (uint32_t i = 0; i < len; ++i)
            if (i >= buffer.size() || reply[i] != buffer[i]) {
                e.verdict = ReplyVerdict::Refuse;
                return e;
            }
        // Reached only when every echoed byte matched the request; the echo equals the buffer, so
        // nothing is copied back.
        e.showZeroPoints = zeroPoints;
        return accept(false);
    case CmdQueryMemory: {
        if (len != 4)
            return e;
        static constexpr int32_t ControllerState::*slots[] = {
            &ControllerState::MotionFreeMem, &ControllerState::ActionFreeMem, &ControllerState::MotionMemSize,
            &ControllerState::ActionMemSize};
        // The request's first byte picks the value: 1 to 4 index slots in order, so kind 2 goes to
        // ActionFreeMem.
        const uint8_t kind = buffer.empty() ? 0 : buffer[0];
        if (kind < 1 || kind > 4)
            return accept(false); // answered, but the kind names no value
        // The four data bytes as a big-endian signed value.
        e.memory = MemoryEffect{slots[kind - 1], int32_t(uint32_t(reply[0]) << 24 | uint32_t(reply[1]) << 16 |
                                                         uint32_t(reply[2]) << 8 | reply[3])};
        return accept(true);
    }
    case CmdReadStatus:
        // Fewer than 2 bytes: error code and platform are not there, so nothing is shown.
        if (len < 2)
            return e;
        // Set before the length check, so a 3-byte status is still shown and copied, but the
        // verdict stays Wait.
        e.copyBack = copy;
        e.status = StatusEffect{reply[0], reply[1], PlatformIndex(reply[1])};
        if (len == 2 || len == 7)
            e.verdict = ReplyVerdict::Accept;
        return e;
    default:
        return e;
    }
}

// Only the controller tool empties displays; the action editor has none to clear.
ClearedDisplay DisplayClearedBy(const LinkPolicy &policy, uint8_t command) {
    if (!policy.controllerTool)
        return ClearedDisplay::None;
    switch (command) {
    case CmdReadSerial:
        return ClearedDisplay::Serial;
    case CmdReadStatus:
        return ClearedDisplay::Status;
    case CmdReadVersion:
        return ClearedDisplay::Version;
    default:
        return ClearedDisplay::None;
    }
}

} // namespace kv
