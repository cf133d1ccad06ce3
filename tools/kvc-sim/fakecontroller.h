#pragma once
// A fake controller on a pseudo-terminal, for tests and for trying the programs without a robot.
//
//   kv::FakeController sim;
//   sim.version = {12, 5};                 // what command 18 answers
//   sim.status = {255, 1};                 // command 17: error code, platform (mask for the 7-byte form)
//   sim.modules[5].position = 127;         // module ID 5 answers servo frames (in direct mode)
//   sim.start();                           // opens the pty; QVERIFY(sim.isRunning())
//   port.open(sim.portPath(), 115200);     // the code under test opens the slave side
//   ... exchanges ...
//   QCOMPARE(sim.received(), hex("FF FF AA 55 ..."));  sim.clearReceived();
//   sim.modules[5].silent = true;          // faults are plain switches, see below
//
// It answers on the master side through a QSocketNotifier on the thread that created it, so it works
// inside the event loops of the code under test (same thread, same process). Change its fields between
// exchanges, not from another thread. As an InProcessPeer it keeps the program's waits going while an
// answer it would have given in time is still with it (a loaded machine let it run too late); its
// faults and deliberate delays owe nothing, so the waits for them still end on time.
#include "link/inprocesspeer.h"

#include <QObject>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace kv {

class FakeController : public QObject, public InProcessPeer {
    Q_OBJECT
  public:
    struct Module {
        uint8_t position = 127;
        uint8_t min = 0; // bounds answered to E0+id 12 01 01
        uint8_t max = 255;
        uint8_t torque = 0;   // mode of the last move frame (2, 3, ...), 0 before any
        bool passive = false; // set by the passive frame, cleared by a move
        uint8_t io = 0;       // last value written with E0+id 64 v v
        bool silent = false;  // receives but never answers
    };
    struct Status {
        uint8_t errorCode = 255;
        uint8_t platform = 1;
        uint32_t failMask = 0; // 7-byte form only: bit n = module n failed
        uint8_t extra = 0;     // 7-byte form, last byte
    };
    struct Download {
        uint8_t command = 0; // 1 motion, 2 action
        uint8_t platform = 0;
        std::vector<uint8_t> payload;
        uint8_t checksum = 0; // as received
        bool checksumOk = false;
    };

    explicit FakeController(QObject *parent = nullptr);
    ~FakeController() override;

    // Opens a new pseudo-terminal pair (closing a previous one). False when the system refuses.
    bool start();
    // Closes the line; the program's side sees its peer vanish.
    void stop();
    void hangUp() { stop(); }
    bool isRunning() const { return master_ >= 0; }
    // The slave device to open, e.g. "/dev/pts/4".
    std::string portPath() const { return path_; }

    // --- what it answers ---
    std::array<uint8_t, 2> version{12, 5};              // command 18: major, minor
    std::string serial = "KVC2024A00017";               // command 12: 13 bytes
    std::string text13 = "KAVENOR-TEXT1";               // command 13: 13 bytes
    std::vector<uint8_t> block{1, 2, 3, 4, 5, 6, 7, 8}; // command 10
    Status status;                                      // command 17: [1] 2-byte form, [2] 7-byte form
    std::array<uint8_t, 31> zeroPoints{};               // command 11 answers them; command 14 stores them
    int32_t motionFree = 24576, actionFree = 8192;      // command 15 kinds 1 and 2 (lowered by downloads,
                                                        // given back by command 31 of that kind)
    int32_t motionSize = 24576, actionSize = 8192;      // command 15 kinds 3 and 4
    uint8_t beginDownloadReply = 1;                     // command 31: one data byte
    std::map<int, Module> modules;                      // module IDs on the bus
    bool strictDirectMode = true; // as the controller: servo frames reach the modules only in direct mode
    // As the controller: controller frames sent in direct mode go to the bus, unanswered and without
    // effect. Off by default, so that remoteKeys still records a key sent in direct mode.
    bool directModeIgnoresCommands = false;

    // --- timing ---
    bool paced = false; // deliver replies as a line of `baud` would (10 bits a byte), both ways
    int baud = 115200;
    int replyDelayMs = 0;  // thinking time before each controller-frame reply
    int ackDelayUs = 0;    // thinking time before each download acknowledgement
    int moduleDelayMs = 0; // thinking time before each module reply

    // --- faults ---
    bool silent = false;                               // answers nothing at all
    std::set<uint8_t> silentCommands;                  // these commands get no reply
    std::map<uint8_t, std::vector<uint8_t>> replyData; // reply with exactly these data bytes instead
    std::map<uint8_t, uint8_t> echoCommand;            // command byte echoed instead of the one sent
    int zeroEchoDiffersAt = -1; // command 14: echo byte at this index comes back changed
    // Download acknowledgements are counted per image: 0 = the head, k = after data block k (k >= 1),
    // blocks + 1 = the checksum byte (see checksumAck()).
    int ackFaultAt = -1;
    int ackFaultDelayMs = -1;   // -1: that acknowledgement never comes; else it comes this late
    long hangUpAfterBytes = -1; // close the line once received() reaches this size
    bool stalled = false;       // takes no more bytes from the line (until the next start())
    static int checksumAck(uint32_t payloadLength) { return int(payloadLength / 64) + 1; }

    // --- what it saw ---
    const std::vector<uint8_t> &received() const { return received_; }
    void clearReceived() { received_.clear(); }
    std::vector<uint8_t> remoteKeys; // command 20 data bytes
    std::vector<Download> downloads; // completed images
    bool directMode = false;         // entered by command 16, left by the leave frame
    int unheardServoFrames = 0;      // servo frames that came outside direct mode (strictDirectMode)
    int commandCount(uint8_t command) const;
    // Bytes sent to the program so far (for line-time figures).
    uint64_t bytesSent() const { return sent_; }
    int acksSent() const { return acks_; }

    // Pushes raw bytes to the program now (not paced).
    void send(const std::vector<uint8_t> &bytes);
    // A reply frame as the controller builds it: header, command, parameter, length, data, XOR.
    static std::vector<uint8_t> frame(uint8_t command, uint8_t parameter, const std::vector<uint8_t> &data);

    bool owesAnswer(const std::string &device, Clock::time_point start,
                    Clock::time_point deadline) const override;

  signals:
    void bytesReceived();

  private:
    struct Pending {
        Clock::time_point due;
        std::chrono::nanoseconds lag; // from the moment the request was read to due
        std::vector<uint8_t> bytes;
    };
    enum class State { Idle, Start, Header, Data, Checksum, ImageData, ImageChecksum, Servo };

    void onReadable();
    void onWritable();
    void onTimer();
    void onQuiet();
    void feed(uint8_t byte, Clock::time_point arrived);
    void resetParser();
    void handleFrame();
    void handleServo();
    void reply(uint8_t command, uint8_t parameter, const std::vector<uint8_t> &data);
    void ack(int index);
    void schedule(std::vector<uint8_t> bytes, std::chrono::nanoseconds thinking);
    void writeOut(const std::vector<uint8_t> &bytes);
    void armTimer();
    std::chrono::nanoseconds byteTime() const;

    int master_ = -1;
    int slaveKeep_ = -1; // keeps the slave open so the master never sees a hang-up between sessions
    std::string path_;
    QSocketNotifier *readNote_ = nullptr;
    QSocketNotifier *writeNote_ = nullptr;
    QTimer *timer_ = nullptr;
    QTimer *quiet_ = nullptr; // runs while a request is under way, restarted by each byte read
    std::vector<uint8_t> received_;
    std::vector<uint8_t> outBuf_;
    std::vector<Pending> pending_;
    uint64_t sent_ = 0;
    int acks_ = 0;
    // What downloads took since the last command 31 of their kind: that command replaces the whole
    // list of the kind, so it gives this back.
    int64_t motionTaken_ = 0, actionTaken_ = 0;
    std::map<uint8_t, int> counts_;

    State state_ = State::Idle;
    std::vector<uint8_t> frame_;
    uint32_t length_ = 0;
    uint32_t got_ = 0;
    uint8_t xor_ = 0;
    size_t servoLen_ = 0;
    bool giveUpImage_ = false;
    Clock::time_point rxLine_{};  // when the line from the program is next free
    Clock::time_point txLine_{};  // when the line to the program is next free
    Clock::time_point trigger_{}; // arrival (on the paced line) of the byte that completed a request
};

} // namespace kv
