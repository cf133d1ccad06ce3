/*
 * Drives a serial link to a controller and its servo modules: it builds the frames, writes them,
 * and waits for replies in a nested Qt event loop while ApdComPort1TriggerAvail gathers the
 * received bytes in RxBuffer. Each public exchange first checks refused() and then holds an
 * Exchange guard. Closes and remote keys asked for while a guard, a port-action hold or a job hold
 * is active are kept, and run once these end. waitUntil runs any pending close straight after its
 * wait, so an exchange can find the port closed partway through. Command replies are judged by
 * EvaluateReply and applied to state and the display by applyReply.
 */
#include "link/controllerlink.h"

#include "core/errors.h"
#include "link/inprocesspeer.h"
#include "link/serialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace kv {

// Layout: FrameHeader, then command at byte 8, parameter at 9, the data length big-endian in
// 10..13, the data, and the XOR of the data bytes. For data {0x05, 0x03} the length bytes are 00
// 00 00 02, the last byte is 0x06, and the size is 15 + 2 = 17.
std::vector<uint8_t> ControllerFrame(uint8_t command, uint8_t parameter, std::span<const uint8_t> data) {
    std::vector<uint8_t> f(15 + data.size());
    for (size_t i = 0; i < FrameHeader.size(); ++i)
        f[i] = FrameHeader[i];
    f[8] = command;
    f[9] = parameter;
    const uint32_t n = uint32_t(data.size());
    f[10] = uint8_t(n >> 24);
    f[11] = uint8_t(n >> 16);
    f[12] = uint8_t(n >> 8);
    f[13] = uint8_t(n);
    uint8_t x = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        f[14 + i] = data[i];
        x ^= data[i];
    }
    f[14 + data.size()] = x;
    return f;
}

// The checksum is the XOR of d1 and the data, kept to 7 bits: d1 0x23 with data {0x80} gives 0xA3
// & 0x7F = 0x23.
std::vector<uint8_t> ServoFrame(uint8_t d1, std::span<const uint8_t> data) {
    std::vector<uint8_t> f;
    f.reserve(3 + data.size());
    f.push_back(0xFF);
    f.push_back(d1);
    uint8_t x = d1;
    for (uint8_t b : data) {
        f.push_back(b);
        x ^= b;
    }
    f.push_back(x & 0x7F);
    return f;
}

// Marks the link busy for the length of one exchange; a close asked for meanwhile follows its end, and
// then the remote keys asked for meanwhile.
struct ControllerLink::Exchange {
    // Guards nest, and only the outermost one's end does the work. The close comes before the
    // keys, so sendWaitingKeys sees whether the port is still open.
    explicit Exchange(ControllerLink &link) : link_(link) { ++link_.depth_; }
    ~Exchange() {
        if (--link_.depth_ == 0) {
            link_.runPendingClose();
            link_.sendWaitingKeys();
        }
    }
    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;
    ControllerLink &link_;
};

ControllerLink::ControllerLink(SerialPort &port, LinkPolicy policy, QObject *parent)
    : QObject(parent), port_(port), policy_(policy) {
    connect(&port_, &SerialPort::TriggerAvail, this, &ControllerLink::ApdComPort1TriggerAvail);
    // A fresh opening forgets how the previous one was closed.
    connect(&port_, &SerialPort::PortOpen, this, [this] {
        closedOnRequest_ = false;
        handedOver_ = false;
    });
    // Closed for another reason (the device gone): nothing is left to close. Keys still waiting are not
    // meant for whatever the port opens next.
    connect(&port_, &SerialPort::PortClose, this, [this] {
        if (!closing_)
            pendingClose_ = nullptr;
        waitingKeys_.clear();
    });
}

bool ControllerLink::busy() const {
    // Jobs count only in keysWait, so a job holds back remote keys but not exchanges.
    return depth_ > 0 || portActions_ > 0;
}

bool ControllerLink::keysWait() const {
    return busy() || jobs_ > 0;
}

// Unlike refused(), this also refuses while a port action is held.
bool ControllerLink::refuseWhileBusy() {
    if (!busy())
        return false;
    display().exchangeRefused();
    return true;
}

void ControllerLink::holdForPortAction(bool on) {
    // Holds are counters, so each "on" needs a matching "off". Releasing one may free the waiting
    // keys, so they are retried.
    portActions_ += on ? 1 : -1;
    sendWaitingKeys();
}

void ControllerLink::holdForJob(bool on) {
    jobs_ += on ? 1 : -1;
    sendWaitingKeys();
}

// Replaces any close still pending. Outside an exchange it runs at once; otherwise it runs after
// the current wait, or at the end of the exchange.
void ControllerLink::closeOnRequest(std::function<void()> close) {
    pendingClose_ = std::move(close);
    if (depth_ == 0)
        runPendingClose();
}

// Runs even inside an exchange, without waiting for it to end.
void ControllerLink::closeNow(std::function<void()> close) {
    pendingClose_ = std::move(close);
    runPendingClose();
}

void ControllerLink::closeForHandover(std::function<void()> close) {
    handedOver_ = true;
    closeNow(std::move(close));
}

void ControllerLink::runPendingClose() {
    // Taken out before it runs, so a re-entrant call, for example from events processed during the
    // close, cannot run it a second time.
    const std::function<void()> close = std::exchange(pendingClose_, nullptr);
    if (!close)
        return;
    closedOnRequest_ = true;
    closing_ = true;
    // Done's destructor runs even if close throws, so closing_ never stays set.
    struct Done {
        ControllerLink &link;
        ~Done() {
            link.closing_ = false;
            if (link.port_.isOpen()) // the close did not happen after all
                link.closedOnRequest_ = link.handedOver_ = false;
        }
    } done{*this};
    close();
}

bool ControllerLink::refused() {
    if (depth_ == 0)
        return false;
    // A click inside a wait: sending now would clear RxCount under the running exchange.
    display().exchangeRefused();
    return true;
}

void ControllerLink::ApdComPort1TriggerAvail(unsigned count) {
    // More than RxCapacity announced at once: up to RxCapacity bytes are read and thrown away in
    // 4096-byte pieces, and RxBuffer and RxCount stay as they were.
    if (count > RxCapacity) {
        uint8_t scratch[4096];
        size_t left = RxCapacity;
        while (left > 0) {
            const size_t n = port_.GetBlock(scratch, std::min(left, sizeof scratch));
            if (n == 0)
                break;
            left -= n;
        }
        return;
    }
    // When the new bytes would not fit after those already held, the buffer starts over at 0 and
    // the partial reply gathered so far is dropped.
    if (RxCount > RxCapacity || RxCount + count > RxCapacity)
        RxCount = 0;
    // GetBlock can return fewer bytes than announced, so RxCount grows only by what was actually
    // read.
    RxCount += uint32_t(port_.GetBlock(RxBuffer.data() + RxCount, count));
}

ReplyVerdict ControllerLink::applyReply(const ReplyEffect &effect, std::span<uint8_t> data) {
    std::copy(effect.copyBack.begin(), effect.copyBack.end(), data.begin());
    // Store and show module by module, as a shown value may be checked against the stored one.
    const size_t zeroPoints = std::max(effect.storeZeroPoints.size(), effect.showZeroPoints.size());
    for (size_t i = 0; i < zeroPoints; ++i) {
        if (i < effect.storeZeroPoints.size())
            state.ControllerZeroPoints[i] = effect.storeZeroPoints[i];
        if (i < effect.showZeroPoints.size())
            display().showZeroPoint(int(i), effect.showZeroPoints[i], effect.zeroPointsMoveUpDowns);
    }
    if (effect.status) {
        state.ControllerErrorCode = effect.status->errorCode;
        state.ControllerPlatform = effect.status->platform;
        display().showStatus(effect.status->errorCode, effect.status->platform, effect.status->platformIndex);
    }
    if (effect.memory)
        state.*effect.memory->slot = effect.memory->value;
    return effect.verdict;
}

bool ControllerLink::ControllerCommand(uint8_t command, uint8_t parameter, uint8_t length,
                                       std::span<uint8_t> data) {
    // Checked before the guard exists, so a refusal neither counts as an exchange nor sets off the
    // pending close or the waiting keys.
    if (refused())
        return false;
    Exchange ex(*this);
    return commandImpl(command, parameter, length, data);
}

bool ControllerLink::commandImpl(uint8_t command, uint8_t parameter, uint8_t length,
                                 std::span<uint8_t> data) {
    // The display part is cleared before anything is sent, so it stays cleared even when the
    // exchange fails.
    switch (DisplayClearedBy(policy_, command)) {
    case ClearedDisplay::Serial:
        display().clearSerial();
        break;
    case ClearedDisplay::Status:
        display().clearStatus();
        break;
    case ClearedDisplay::Version:
        display().clearVersion();
        break;
    case ClearedDisplay::None:
        break;
    }
    if (!port_.WaitOutSpace(10))
        return false; // closed: nothing can be sent or received
    // Never read past the caller's buffer, whatever length says.
    const auto sent = data.first(std::min<size_t>(length, data.size()));
    // The rules compare the reply with the buffer as sent, while a reply may fill the buffer itself.
    const std::vector<uint8_t> asSent(data.begin(), data.end());
    const auto frame = ControllerFrame(command, parameter, sent);
    port_.PutBlock(frame.data(), frame.size());
    // Reset after the write but before any event is processed, so only bytes delivered after the
    // frame went out count toward the reply.
    RxCount = 0;

    if (command == CmdEnterDirectMode) { // no reply: one message pass and done
        ProcessMessages();
        return true;
    }
    ReplyVerdict v = ReplyVerdict::Wait;
    // Once the verdict is no longer Wait it stays fixed, and applyReply is not called again. A
    // timeout leaves Wait, which returns false.
    waitUntil(
        [&] {
            if (v == ReplyVerdict::Wait)
                v = applyReply(EvaluateReply(policy_, command, asSent,
                                             std::span(RxBuffer.data(), std::min(RxCount, RxCapacity))),
                               data);
            return v != ReplyVerdict::Wait;
        },
        ReplyTimeoutMs);
    return v == ReplyVerdict::Accept;
}

void ControllerLink::sendKeyFrame(uint8_t key) {
    const uint8_t d[1] = {key};
    const auto frame = ControllerFrame(CmdRemoteKey, 1, d);
    port_.PutBlock(frame.data(), frame.size());
}

void ControllerLink::SendRemoteKey(uint8_t key) {
    if (!port_.isOpen())
        return;
    // Non-raw keys always go through the queue: sendWaitingKeys leaves direct mode first, and
    // sends them at once when nothing holds them back.
    queueKey({key, false});
}

void ControllerLink::SendRemoteKeyRaw(uint8_t key) {
    // No port or direct-mode check; with the port closed it writes nothing, and a key queued then
    // would go out after some later opening.
    if (!keysWait() || !port_.isOpen()) {
        sendKeyFrame(key);
        return;
    }
    queueKey({key, true});
}

void ControllerLink::queueKey(WaitingKey key) {
    // Sending now would cut into the exchange or job under way: the key waits for its end.
    waitingKeys_.push_back(key);
    sendWaitingKeys();
}

void ControllerLink::sendWaitingKeys() {
    // The flag stops re-entry: each key's Exchange calls sendWaitingKeys when it ends, and
    // processing events can call it too. Those calls return at once, and this loop carries on.
    if (sendingKeys_)
        return;
    sendingKeys_ = true;
    // Each key is an exchange of its own (leaving direct mode waits), so keys asked for meanwhile queue
    // up behind it; a close meanwhile drops them.
    while (!waitingKeys_.empty() && !keysWait() && port_.isOpen()) {
        const WaitingKey key = waitingKeys_.front();
        waitingKeys_.pop_front();
        Exchange ex(*this);
        if (DirectMode && !key.raw)
            setDirectModeImpl(false);
        // Leaving direct mode processes events and waits, so the port may have closed before the
        // key goes out.
        if (port_.isOpen())
            sendKeyFrame(key.key);
    }
    sendingKeys_ = false;
}

void ControllerLink::SetDirectMode(bool enter) {
    // A close on request leaves direct mode first, also inside the exchange whose wait it followed.
    const bool leavingToClose = closing_ && !enter;
    if (!port_.isOpen() || (!leavingToClose && refused()))
        return;
    Exchange ex(*this);
    setDirectModeImpl(enter);
}

void ControllerLink::setDirectModeImpl(bool enter) {
    if (!port_.isOpen())
        return;
    if (enter) {
        if (policy_.controllerTool)
            DirectMode = 1;
        uint8_t d[1] = {1};
        // The enter command gets no reply; the output is then drained and the link pauses 100 ms
        // so the controller can switch.
        commandImpl(CmdEnterDirectMode, 1, 1, d);
        port_.WaitOutSpace(10);
        Delay(100);
        ProcessMessages();
        return;
    }
    port_.WaitOutSpace(10);
    // The two policies differ only in order: the controller tool waits for the output to drain
    // before its delay, the other processes events first.
    if (policy_.controllerTool) {
        DirectMode = 0;
        port_.PutBlock(LeaveDirectModeFrame.data(), LeaveDirectModeFrame.size());
        port_.WaitOutSpace(10);
        Delay(policy_.leaveDirectDelayMs);
        ProcessMessages();
    } else {
        port_.PutBlock(LeaveDirectModeFrame.data(), LeaveDirectModeFrame.size());
        ProcessMessages();
        Delay(policy_.leaveDirectDelayMs);
        ProcessMessages();
    }
}

void ControllerLink::queueServo(uint8_t d1, std::span<const uint8_t> data) {
    port_.WaitOutSpace(10);
    const auto frame = ServoFrame(d1, data);
    port_.PutBlock(frame.data(), frame.size());
}

void ControllerLink::ServoMove(uint8_t id, uint8_t position, uint8_t torque) {
    if (refused())
        return;
    Exchange ex(*this);
    ProcessMessages();
    const uint8_t d[1] = {position};
    // The torque sits above bit 5: torque 2 and id 5 give 2 * 32 + 5 = 69 (0x45), cut to 8 bits.
    queueServo(uint8_t(torque * 32 + id), d);
    ProcessMessages();
}

void ControllerLink::ServoSetPassive(uint8_t id) {
    if (refused())
        return;
    Exchange ex(*this);
    ProcessMessages();
    const uint8_t d[1] = {0x10};
    queueServo(uint8_t(0xC0 + id), d);
    ProcessMessages();
}

void ControllerLink::ServoWriteIo(uint8_t id, uint8_t value) {
    if (refused())
        return;
    Exchange ex(*this);
    ProcessMessages();
    const uint8_t d[3] = {0x64, value, value};
    queueServo(uint8_t(0xE0 + id), d);
    ProcessMessages();
}

int ControllerLink::ServoReadPosition(uint8_t id) {
    if (refused())
        return ServoSilent;
    Exchange ex(*this);
    // Both buffers are emptied first, so bytes already queued in either direction cannot be taken
    // for this answer.
    port_.FlushInBuffer();
    port_.FlushOutBuffer();
    ProcessMessages();
    const uint8_t d[1] = {0x00};
    queueServo(uint8_t(0xA0 + id), d);
    RxCount = 0;
    // The answer is two bytes, and the position is the second. A timeout or refusal gives
    // ServoSilent.
    if (waitUntil([this] { return RxCount >= 2; }, ModuleTimeoutMs))
        return RxBuffer[1];
    return ServoSilent;
}

bool ControllerLink::ServoRequest(uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4, uint8_t reply[2]) {
    if (refused())
        return false;
    Exchange ex(*this);
    ProcessMessages();
    const uint8_t d[3] = {d2, d3, d4};
    queueServo(d1, d);
    RxCount = 0;
    if (!waitUntil([this] { return RxCount >= 2; }, ModuleTimeoutMs))
        return false;
    ProcessMessages();
    // The reply is written only when two bytes arrived in time; on failure the caller's array is
    // left alone.
    reply[0] = RxBuffer[0];
    reply[1] = RxBuffer[1];
    return true;
}

bool ControllerLink::ServoReadBounds(uint8_t id, uint8_t &min, uint8_t &max) {
    if (refused())
        return false;
    Exchange ex(*this);
    const uint8_t d[3] = {0x12, 0x01, 0x01};
    queueServo(uint8_t(0xE0 + id), d);
    RxCount = 0;
    const bool ok = waitUntil([this] { return RxCount >= 2; }, ModuleTimeoutMs);
    // On a timeout min and max keep what the caller passed in.
    if (ok) {
        min = RxBuffer[0];
        max = RxBuffer[1];
    }
    ProcessMessages();
    return ok;
}

bool ControllerLink::BeginDownload(uint8_t kind) {
    if (refused())
        return false;
    Exchange ex(*this);
    uint8_t d[1] = {kind};
    return commandImpl(CmdBeginDownload, 1, 1, d);
}

bool ControllerLink::waitAck(int &elapsedMs) {
    RxCount = 0;
    QElapsedTimer t;
    t.start();
    const bool ok = waitUntil([this] { return RxCount > 0; }, ReplyTimeoutMs);
    elapsedMs = int(t.elapsed());
    return ok;
}

TransferOutcome ControllerLink::SendImage(const std::vector<uint8_t> &image, bool headAsBlock,
                                          const std::function<void(uint32_t, uint32_t)> &progress) {
    TransferOutcome out;
    if (refused()) {
        out.result = TransferResult::Busy;
        return out;
    }
    Exchange ex(*this);
    // At least 15 bytes, with a motion or action image command at byte 8; the length field is read
    // big-endian, the way ControllerFrame writes it.
    if (image.size() < 15 || (image[8] != CmdMotionImage && image[8] != CmdActionImage))
        throw KvError("Not a download image");
    const uint8_t kind = image[8], platform = image[9];
    const uint32_t len =
        uint32_t(image[10]) << 24 | uint32_t(image[11]) << 16 | uint32_t(image[12]) << 8 | image[13];
    // Compared in 64 bits, so a length near 2^32 cannot wrap around the +14.
    if (uint64_t(image.size()) < uint64_t(len) + 14)
        throw KvError("Download image shorter than its length field");

    auto closedOr = [this](TransferResult r) { return port_.isOpen() ? r : TransferResult::PortClosed; };

    uint8_t reply[4] = {kind, 0, 0, 0};
    // One data byte (the kind) goes out, while the 4-byte buffer takes the reply, which is read as
    // big-endian free memory.
    if (!commandImpl(CmdQueryMemory, platform, 1, reply)) {
        out.result = closedOr(TransferResult::NoAnswer);
        return out;
    }
    int32_t free =
        int32_t(uint32_t(reply[0]) << 24 | uint32_t(reply[1]) << 16 | uint32_t(reply[2]) << 8 | reply[3]);
    // The controller tool uses its own stored figure for kinds 1 and 2 in place of the answer.
    if (policy_.controllerTool && (kind == 1 || kind == 2))
        free = kind == 1 ? state.MotionFreeMem : state.ActionFreeMem;
    // Free 1000 against length 1200 stops with NotEnoughMemory and reports 1000; free 5000 goes on
    // and records 3800.
    if (int64_t(free) < int64_t(len)) {
        out.result = TransferResult::NotEnoughMemory;
        out.freeMemory = free;
        return out;
    }
    free = int32_t(int64_t(free) - int64_t(len));
    out.freeMemory = free;
    if (policy_.controllerTool) {
        if (kind == 1)
            state.MotionFreeMem = free;
        else if (kind == 2)
            state.ActionFreeMem = free;
    }

    int elapsed = 0;
    if (headAsBlock) {
        port_.PutBlock(image.data(), 14);
    } else {
        for (size_t i = 0; i < 14; ++i)
            port_.PutChar(image[i]);
    }
    if (!waitAck(elapsed)) {
        out.result = closedOr(TransferResult::HeadTimeout);
        return out;
    }
    uint8_t x = 0;
    // An acknowledgment is awaited after every 64th byte (j = 63, 127, ...). progress gets the
    // index of the byte just sent, not a count.
    for (uint32_t j = 0; j < len; ++j) {
        const uint8_t b = image[14 + j];
        x ^= b;
        port_.PutChar(b);
        if ((j & 63) == 63 && !waitAck(elapsed)) {
            out.result = closedOr(TransferResult::DataTimeout);
            out.elapsedMs = elapsed;
            return out;
        }
        if (progress)
            progress(j, len);
    }
    // The trailing byte is the XOR of the data bytes only, not of the 14 head bytes.
    port_.PutChar(x);
    // Acknowledged and every byte out of the program: only then has the image arrived whole.
    if (!waitAck(elapsed) || !port_.WaitAllSent()) {
        out.result = closedOr(TransferResult::ChecksumTimeout);
        return out;
    }
    return out;
}

bool ControllerLink::waitUntil(const std::function<bool()> &pred, int ms) {
    const bool met = waitFor(pred, ms);
    // A close asked for during the wait comes now, before the exchange goes on.
    runPendingClose();
    return met;
}

bool ControllerLink::waitFor(const std::function<bool()> &pred, int ms) {
    using Clock = InProcessPeer::Clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(ms);
    // Events are processed first, so bytes that arrived earlier can meet the predicate without
    // entering the loop.
    ProcessMessages();
    if (pred())
        return true;
    if (!port_.isOpen())
        return false;
    // Time is up, unless a controller simulated in this process still owes its answer (see
    // InProcessPeer): then the wait looks again shortly.
    const auto answerOwed = [&] {
        return port_.isOpen() &&
               Clock::now() < deadline + std::chrono::milliseconds(InProcessPeer::OwedLimitMs) &&
               InProcessPeer::anyOwes(port_.devicePath(), start, deadline);
    };
    constexpr int OwedRecheckMs = 2;
    // Sleeps in the event loop: received bytes, the port closing or the time limit wake it.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // While an answer is still owed, the timer re-arms every 2 ms and the predicate keeps being
    // checked on each arrival.
    connect(&timer, &QTimer::timeout, &loop, [&] {
        if (answerOwed())
            timer.start(OwedRecheckMs);
        else
            loop.quit();
    });
    connect(&port_, &SerialPort::PortClose, &loop, &QEventLoop::quit);
    bool done = false;
    // done makes the loop quit only once, even if more bytes arrive before exec returns.
    connect(&port_, &SerialPort::TriggerAvail, &loop, [&] {
        if (!done && pred()) {
            done = true;
            loop.quit();
        }
    });
    // Rounded up, so a wait with less than a millisecond left still sleeps 1 ms; when nothing is
    // left and nothing is owed, one last check decides.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 && !answerOwed())
        return pred();
    timer.start(int(std::max<decltype(left)>(left, 0)));
    loop.exec();
    // The predicate is checked once more, since bytes can arrive together with the timeout.
    return done || pred();
}

void ControllerLink::ProcessMessages() {
    QCoreApplication::processEvents();
}

void ControllerLink::Delay(int ms) {
    // Blocks the thread and processes no events; zero or a negative value does not sleep.
    if (ms > 0)
        QThread::msleep(unsigned(ms));
}

} // namespace kv
