#pragma once
// The controller frame protocol, direct mode and the servo-bus frames, and the paced image transfer.
// One instance per program, bound to the program's SerialPort. Every wait runs a local event loop.
#include "core/frame.h"
#include "link/replyrules.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kv {

class SerialPort;

// A request frame: header, command, parameter, 00 00 00 length, data, XOR of data.
std::vector<uint8_t> ControllerFrame(uint8_t command, uint8_t parameter, std::span<const uint8_t> data);
// A servo-bus frame: FF, d1, data..., (XOR of d1 and data) AND 7F.
std::vector<uint8_t> ServoFrame(uint8_t d1, std::span<const uint8_t> data);
constexpr std::array<uint8_t, 6> LeaveDirectModeFrame{0xFF, 0xE0, 0xFB, 0x01, 0x00, 0x1A};

constexpr int ServoSilent = 444; // ServoReadPosition's answer when no module replied

// What replies do to the window. The controller tool implements it; the default does nothing.
class LinkDisplay {
  public:
    virtual ~LinkDisplay() = default;
    virtual void clearVersion() {} // command 18 empties FwVerEdit
    virtual void clearSerial() {}  // command 12 empties SNEdit
    virtual void clearStatus() {}  // command 17 empties PfEdit, then ErrCodeEdit
    // Command 17 reply: ErrCodeEdit and PfEdit (platform index 51 when the code is not in the table).
    virtual void showStatus(uint8_t errorCode, uint8_t platform, int platformIndex) {
        (void)errorCode, (void)platform, (void)platformIndex;
    }
    // Commands 11 and 14: ZeroPointEdits[id] shows value on white; setUpDown also moves UpDown<id>.
    virtual void showZeroPoint(int id, uint8_t value, bool setUpDown) {
        (void)id, (void)value, (void)setUpDown;
    }
    // An exchange was asked for while another one waits; nothing was sent.
    virtual void exchangeRefused() {}
};

// Outcome of sending one download image.
enum class TransferResult {
    Ok,
    NoAnswer,        // memory query not answered
    NotEnoughMemory, // free memory below the payload length
    HeadTimeout,     // no acknowledgement of the 14 head bytes
    DataTimeout,     // no acknowledgement after a 64-byte block (elapsedMs tells how long it waited)
    ChecksumTimeout, // no acknowledgement of the XOR byte
    PortClosed,      // the port closed under the transfer
    Busy,            // another exchange was waiting
};

struct TransferOutcome {
    TransferResult result = TransferResult::Ok;
    int elapsedMs = 0;      // for DataTimeout: milliseconds spent in the failed wait
    int32_t freeMemory = 0; // free value after lowering it by the payload length
};

class ControllerLink : public QObject {
    Q_OBJECT
  public:
    static constexpr uint32_t RxCapacity = 40000;

    explicit ControllerLink(SerialPort &port, LinkPolicy policy = {}, QObject *parent = nullptr);

    SerialPort &port() { return port_; }
    void setDisplay(LinkDisplay *display) { display_ = display; }

    // Receive buffer, filled by the port's data event.
    std::array<uint8_t, RxCapacity> RxBuffer{};
    uint32_t RxCount = 0;
    uint8_t DirectMode = 0;
    ControllerState state;

    // True while an exchange waits or the port button's action runs: a job starts no exchange then
    // (an exchange asked for inside another one is refused here).
    bool busy() const;
    // Calls hold(true) now and hold(false) when it ends.
    class Hold {
      public:
        Hold(ControllerLink &link, void (ControllerLink::*hold)(bool)) : link_(link), hold_(hold) {
            (link_.*hold_)(true);
        }
        ~Hold() { (link_.*hold_)(false); }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

      private:
        ControllerLink &link_;
        void (ControllerLink::*hold_)(bool);
    };

    // The port button's action (asking the siblings, opening and identifying, closing) begins or ends.
    // Its own exchanges go ahead; a job's tick or click that comes inside its waits finds the link busy.
    void holdForPortAction(bool on);
    bool portActionRunning() const { return portActions_ > 0; }
    // A job of several exchanges begins or ends (one that needs direct mode from one exchange to the
    // next, say). The link is not busy between its exchanges, but remote keys wait for the job's end.
    void holdForJob(bool on);
    [[nodiscard]] Hold jobRunning() { return Hold(*this, &ControllerLink::holdForJob); }
    // For a job about to start: when busy, tells the user (LinkDisplay::exchangeRefused) and says so.
    bool refuseWhileBusy();

    // The user's close of the port. Carried out at once when no exchange is under way; otherwise as soon
    // as the running exchange's wait ends (every wait is bounded), so that the exchange and the job
    // around it end as they do on a closed port. close must not throw. A close for any other reason
    // drops a request still pending.
    void closeOnRequest(std::function<void()> close);
    // The window closes: the port closes now, also under an exchange that waits (whose wait then ends),
    // and counts as closed on the user's request, so that the job under way ends as after the port
    // button's close. close must not throw.
    void closeNow(std::function<void()> close);
    // The port was closed on the user's request and has stayed closed since: a job cut short by that
    // close has nothing to report against the controller. Cleared when the port opens.
    bool closedOnRequest() const { return closedOnRequest_; }
    // A sibling program asked for the port: it closes now, as on the user's request, and handedOver()
    // tells a job cut short by it why (cleared when the port opens). close must not throw.
    void closeForHandover(std::function<void()> close);
    bool handedOver() const { return handedOver_; }

    void ApdComPort1TriggerAvail(unsigned count);

    static constexpr int ReplyTimeoutMs = 500;
    static constexpr int ModuleTimeoutMs = 100;

    // Sends one command and waits up to 500 ms for its reply. data holds the request bytes (length of
    // them) and receives the reply where the command's rule copies it (cut to data.size()).
    // Zero points past ID 30 are copied but neither stored nor shown; an echo of command 14 longer
    // than data is a refusal; a status reply of fewer than 2 bytes changes nothing and is not
    // accepted. A closed port, or one that closes during the wait, ends the call at once with false.
    bool ControllerCommand(uint8_t command, uint8_t parameter, uint8_t length, std::span<uint8_t> data);
    // Nothing while the port is closed. A key asked for while an exchange, a job or the port button's
    // action runs goes out as soon as that has ended, keys in the order asked for; keys still waiting
    // when the port closes are dropped.
    void SendRemoteKey(uint8_t key);
    // No port or direct-mode check; waits among the other keys while the link is busy.
    void SendRemoteKeyRaw(uint8_t key);

    void SetDirectMode(bool enter);
    void ServoMove(uint8_t id, uint8_t position, uint8_t torque);
    int ServoReadPosition(uint8_t id);
    void ServoSetPassive(uint8_t id);
    void ServoWriteIo(uint8_t id, uint8_t value);
    bool ServoReadBounds(uint8_t id, uint8_t &min, uint8_t &max);
    bool ServoRequest(uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4, uint8_t reply[2]);

    // Download: start-of-download command (kind 1 motion, 2 action), one byte awaited.
    bool BeginDownload(uint8_t kind);
    // One image (whole frame as built by MotionImage/ActionImage): memory query with the image's
    // platform and kind, free-memory check (lowering the stored free value in the controller tool),
    // head, data with an acknowledgement every 64 bytes, XOR byte. progress(j, L) after each data byte.
    // headAsBlock queues the 14 head bytes as one block (the action editor does).
    TransferOutcome SendImage(const std::vector<uint8_t> &image, bool headAsBlock = false,
                              const std::function<void(uint32_t, uint32_t)> &progress = {});

    // Runs the event loop until pred() holds or ms pass; woken by received bytes and a timer, and
    // ended early when the port closes.
    bool waitUntil(const std::function<bool()> &pred, int ms);
    // Processes pending events once.
    static void ProcessMessages();
    // Sleeps without processing events.
    static void Delay(int ms);

  private:
    struct Exchange;
    bool refused();
    LinkDisplay &display() { return display_ ? *display_ : nullDisplay_; }
    bool commandImpl(uint8_t command, uint8_t parameter, uint8_t length, std::span<uint8_t> data);
    ReplyVerdict applyReply(const ReplyEffect &effect, std::span<uint8_t> data);
    void setDirectModeImpl(bool enter);
    void queueServo(uint8_t d1, std::span<const uint8_t> data);
    void sendKeyFrame(uint8_t key);
    void sendWaitingKeys();
    bool waitAck(int &elapsedMs);
    void runPendingClose();
    bool waitFor(const std::function<bool()> &pred, int ms);

    SerialPort &port_;
    LinkPolicy policy_;
    LinkDisplay *display_ = nullptr;
    LinkDisplay nullDisplay_;
    int depth_ = 0;
    int portActions_ = 0;
    int jobs_ = 0;
    std::function<void()> pendingClose_;
    bool closing_ = false; // the close on request runs
    bool closedOnRequest_ = false;
    bool handedOver_ = false;
    struct WaitingKey {
        uint8_t key;
        bool raw; // sent as it is, in direct mode or not
    };
    void queueKey(WaitingKey key);
    bool keysWait() const;
    std::deque<WaitingKey> waitingKeys_;
    bool sendingKeys_ = false;
};

} // namespace kv
