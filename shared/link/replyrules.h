#pragma once
// The reply rules of ControllerCommand as a pure function: from the command, the caller's buffer and the
// bytes received so far, the verdict and what the reply stores and shows. ControllerLink applies the
// result; nothing here touches a port, a window or a clock.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kv {

enum Command : uint8_t {
    CmdMotionImage = 1,
    CmdActionImage = 2,
    CmdReadBlock = 10,
    CmdReadZeroPoints = 11,
    CmdReadSerial = 12,
    CmdReadText13 = 13,
    CmdWriteZeroPoints = 14,
    CmdQueryMemory = 15,
    CmdEnterDirectMode = 16,
    CmdReadStatus = 17,
    CmdReadVersion = 18,
    CmdRemoteKey = 20,
    CmdBeginDownload = 31,
};

// Controller values the controller tool keeps (the action editor keeps none).
struct ControllerState {
    uint8_t ControllerErrorCode = 255;
    uint8_t ControllerPlatform = 0;
    std::array<uint8_t, 31> ControllerZeroPoints{};
    int32_t MotionFreeMem = 24576;
    int32_t ActionFreeMem = 8192;
    int32_t MotionMemSize = 24576;
    int32_t ActionMemSize = 8192;
};

struct LinkPolicy {
    bool controllerTool = true;   // false: the action editor's reply rules (18 and 15 copy only, no state)
    int leaveDirectDelayMs = 100; // the action editor waits 400 ms after leaving direct mode
    static LinkPolicy actionEditor() { return {false, 400}; }
};

// The reply test every command shares: a whole frame echoing command at the start of rx.
// Sets length to the reply's data length.
bool CommonReplyTest(const uint8_t *rx, uint32_t count, uint8_t command, uint32_t &length);

enum class ReplyVerdict {
    Wait,   // keep waiting (and evaluate again when more bytes come)
    Accept, // the call ends true
    Refuse, // the call ends false at once
};

// Status reply: stored in ControllerErrorCode and ControllerPlatform, shown with the platform's list index.
struct StatusEffect {
    uint8_t errorCode = 0;
    uint8_t platform = 0;
    int platformIndex = 0;
};

// Memory reply: value goes to the slot (a field of ControllerState).
struct MemoryEffect {
    int32_t ControllerState::*slot = nullptr;
    int32_t value = 0;
};

// The spans point into the received bytes; they hold the reply's data.
// Effects apply with any verdict: a status reply of the wrong length shows itself in every pass.
struct ReplyEffect {
    ReplyVerdict verdict = ReplyVerdict::Wait;
    std::span<const uint8_t> copyBack;        // into the caller's buffer from its start, already cut to it
    std::span<const uint8_t> storeZeroPoints; // ControllerZeroPoints from ID 0
    std::span<const uint8_t> showZeroPoints;  // ZeroPointEdits from ID 0
    bool zeroPointsMoveUpDowns = false;       // showZeroPoints also moves the up-downs
    std::optional<StatusEffect> status;
    std::optional<MemoryEffect> memory;
};

// buffer: the caller's buffer as sent (the request bytes first; its size bounds what is copied back).
// rx: the bytes received since the request went out.
ReplyEffect EvaluateReply(const LinkPolicy &policy, uint8_t command, std::span<const uint8_t> buffer,
                          std::span<const uint8_t> rx);

// Displays the controller tool empties before sending a command, since its reply refills them.
enum class ClearedDisplay { None, Serial, Status, Version };
ClearedDisplay DisplayClearedBy(const LinkPolicy &policy, uint8_t command);

} // namespace kv
