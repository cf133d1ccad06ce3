/*
 * Simulates a controller on a pseudo-terminal master, parsing what the program writes to the slave
 * and answering it. start() takes a pty whose device no port has locked, keeps its slave open, and
 * watches the master with read and write notifiers. onReadable passes each byte read through
 * feed's state machine, which recognises controller frames (header, command, parameter, 32-bit
 * length, data, XOR) and short servo frames; handleFrame and handleServo then build replies. Every
 * reply and acknowledgement goes through schedule, which gives it a due time (optionally paced at
 * ten bits a byte) and either writes it at once or queues it for onTimer. writeOut and onWritable
 * drain output into the non-blocking master, the quiet timer resets a parser left mid-request, and
 * owesAnswer tells the program's waits whether output is still owed.
 */
#include "fakecontroller.h"

#include "core/frame.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace kv {

namespace {
// Applies only to commands other than 1 and 2: image downloads stream their data and are never
// held to this limit.
constexpr uint32_t MaxRequestData = 65536; // a request longer than this is garbage: resynchronise
// How long the line must stay quiet, with a request half parsed, before onQuiet discards it.
constexpr auto ResyncPause = std::chrono::milliseconds(1000);

// Big-endian: 0x01020304 appends 01 02 03 04.
void putBe32(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x >> 24));
    v.push_back(uint8_t(x >> 16));
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}

// Whether a port is open on this device somewhere (the serial layer keeps a lock file while it is).
// Pseudo-terminal numbers are reused at once, so a port still open on a vanished device, in this
// program or another one running beside it, would make a new device of that number look busy.
bool deviceLocked(const std::string &device) {
    // Builds the lock file name, e.g. "/dev/pts/4" becomes "pts/4", then "LCK..pts_4".
    QString name = QString::fromStdString(device);
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    name = QStringLiteral("LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const char *dir :
         {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"}) {
        const QString path = QString::fromLatin1(dir) + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            continue;
        QLockFile lock(path);
        lock.setStaleLockTime(0);
        // A lock that cannot be taken at once counts as a port open on the device.
        if (!lock.tryLock(0))
            return true;
    }
    return false;
}

// A pseudo-terminal master whose device no port has open, with its device path in name; -1 when
// none could be had.
int openFreePseudoTerminal(char *name, size_t size) {
    std::vector<int> held; // numbers passed over stay taken until a free one is found
    int m = -1;
    // Keeping skipped masters open stops posix_openpt from handing out the same busy number again,
    // so each try gets a new device; at most 32 tries.
    for (int tries = 0; tries < 32 && m < 0; ++tries) {
        const int c = posix_openpt(O_RDWR | O_NOCTTY);
        // Any failure to open or set up a master ends the search; the masters held so far are
        // still closed below.
        if (c < 0)
            break;
        if (grantpt(c) != 0 || unlockpt(c) != 0 || ptsname_r(c, name, size) != 0) {
            ::close(c);
            break;
        }
        if (deviceLocked(name))
            held.push_back(c);
        else
            m = c;
    }
    // Closed only once the search is over, so none of the skipped numbers could be handed out
    // again during it.
    for (int c : held)
        ::close(c);
    return m;
}

// Whether bytes wait to be read on a terminal descriptor. Asked by poll, which first lets the kernel
// finish handing over bytes just written on the other side (a byte count could still miss them).
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // Zero timeout: asks without blocking; a closed descriptor (-1) counts as not readable.
    return fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

void sleepUntil(std::chrono::steady_clock::time_point t) {
    // Takes the steady_clock value as an absolute CLOCK_MONOTONIC time; being absolute, a sleep
    // restarted after EINTR still ends at the same instant.
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
} // namespace

// timer_ delivers queued output when it falls due; quiet_ gives up on a request the line has
// stopped feeding. Both are single-shot and precise, because pacing works in microseconds.
FakeController::FakeController(QObject *parent) : QObject(parent) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &FakeController::onTimer);
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setTimerType(Qt::PreciseTimer);
    connect(quiet_, &QTimer::timeout, this, &FakeController::onQuiet);
}

FakeController::~FakeController() {
    stop();
}

// Any earlier pair is closed first. The slave is opened here and held so the master stays usable
// before and between the program's opens.
bool FakeController::start() {
    stop();
    char name[128];
    const int m = openFreePseudoTerminal(name, sizeof name);
    if (m < 0)
        return false;
    int s = ::open(name, O_RDWR | O_NOCTTY);
    if (s < 0) {
        ::close(m);
        return false;
    }
    termios t{};
    if (tcgetattr(s, &t) == 0) {
        // Raw mode on the terminal itself: without it, echo and line processing would change the
        // bytes passing between the two sides.
        cfmakeraw(&t);
        tcsetattr(s, TCSANOW, &t);
    }
    // Non-blocking, so the read loop in onReadable ends when the line is empty and a write to a
    // full line returns instead of hanging the event loop.
    fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
    master_ = m;
    slaveKeep_ = s;
    stalled = false;
    path_ = name;
    resetParser();
    // Both paced line clocks start from now; left at their epoch, the first paced byte would be
    // stamped far in the past.
    rxLine_ = txLine_ = Clock::now();
    readNote_ = new QSocketNotifier(m, QSocketNotifier::Read, this);
    connect(readNote_, &QSocketNotifier::activated, this, &FakeController::onReadable);
    writeNote_ = new QSocketNotifier(m, QSocketNotifier::Write, this);
    writeNote_->setEnabled(false);
    connect(writeNote_, &QSocketNotifier::activated, this, &FakeController::onWritable);
    return true;
}

// deleteLater, not delete: stop can run inside onReadable (hangUpAfterBytes), while the read
// notifier is still delivering its signal. Queued and buffered output is dropped; the parser is
// reset by the next start.
void FakeController::stop() {
    if (readNote_) {
        readNote_->setEnabled(false);
        readNote_->deleteLater();
        readNote_ = nullptr;
    }
    if (writeNote_) {
        writeNote_->setEnabled(false);
        writeNote_->deleteLater();
        writeNote_ = nullptr;
    }
    if (timer_)
        timer_->stop();
    if (quiet_)
        quiet_->stop();
    pending_.clear();
    outBuf_.clear();
    if (master_ >= 0)
        ::close(master_);
    if (slaveKeep_ >= 0)
        ::close(slaveKeep_);
    master_ = slaveKeep_ = -1;
}

int FakeController::commandCount(uint8_t command) const {
    auto it = counts_.find(command);
    return it == counts_.end() ? 0 : it->second;
}

// XOR covers only the data bytes. Example: frame(18, 0, {12, 5}) gives the header, 12, 0, 00 00 00
// 02, 0C 05 and 0C^05 = 09.
std::vector<uint8_t> FakeController::frame(uint8_t command, uint8_t parameter,
                                           const std::vector<uint8_t> &data) {
    std::vector<uint8_t> f(FrameHeader.begin(), FrameHeader.end());
    f.push_back(command);
    f.push_back(parameter);
    putBe32(f, uint32_t(data.size()));
    uint8_t x = 0;
    for (uint8_t b : data) {
        f.push_back(b);
        x ^= b;
    }
    f.push_back(x);
    return f;
}

std::chrono::nanoseconds FakeController::byteTime() const {
    // Ten bits a byte: at 115200 baud, 10e9 / 115200 = 86805 ns after integer division. max guards
    // against a baud of zero or less.
    return std::chrono::nanoseconds(10LL * 1000000000LL / std::max(1, baud));
}

// Reads until read returns 0 or fails (EAGAIN on the non-blocking master). Paced, each byte is
// stamped one byte time after the later of now and the previous stamp: three bytes read together
// at 115200 land at now + 86.8, 173.6 and 260.4 µs. trigger_ keeps the last stamp, and schedule
// counts replies from it.
void FakeController::onReadable() {
    if (master_ < 0)
        return;
    if (stalled) {
        // Left unread, the bytes fill the line and then the program's output buffer.
        readNote_->setEnabled(false);
        return;
    }
    uint8_t buf[4096];
    for (;;) {
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        auto now = Clock::now();
        // Checking master_ on each byte stops processing at once if hangUpAfterBytes closed the
        // line partway through a read.
        for (ssize_t i = 0; i < n && master_ >= 0; ++i) {
            received_.push_back(buf[i]);
            if (paced) {
                rxLine_ = std::max(rxLine_, now) + byteTime();
                trigger_ = rxLine_;
            } else {
                trigger_ = now;
            }
            feed(buf[i], now);
            if (hangUpAfterBytes >= 0 && long(received_.size()) >= hangUpAfterBytes) {
                hangUpAfterBytes = -1;
                stop();
            }
        }
    }
    // A request under way is given up once the line has been quiet for a while.
    if (master_ >= 0 && state_ != State::Idle)
        quiet_->start(ResyncPause);
    else
        quiet_->stop();
    emit bytesReceived();
}

// Runs ResyncPause after the last read that left a request unfinished. If bytes still wait unread,
// the parser keeps its state, and the next onReadable restarts the timer.
void FakeController::onQuiet() {
    // Quiet as the program saw it: bytes it sent that this side has not read yet (the process ran late)
    // are no pause on the line.
    if (master_ >= 0 && state_ != State::Idle && !readable(master_))
        resetParser(); // a request cut short long ago: start afresh
}

void FakeController::resetParser() {
    state_ = State::Idle;
    frame_.clear();
    length_ = got_ = 0;
    xor_ = 0;
    giveUpImage_ = false;
}

// Idle waits for 0xFF. A second 0xFF begins a controller frame; any other byte begins a servo
// frame whose top three bits give its length: 0xE5 >> 5 = 7 gives six bytes, 0xA5 >> 5 = 5 gives
// four.
void FakeController::feed(uint8_t b, Clock::time_point) {
    switch (state_) {
    case State::Idle:
        if (b == 0xFF) {
            frame_.assign(1, b);
            state_ = State::Start;
        }
        return;
    case State::Start:
        frame_.push_back(b);
        if (b == 0xFF) {
            state_ = State::Header;
        } else {
            servoLen_ = (b >> 5) == 7 ? 6 : 4;
            state_ = State::Servo;
        }
        return;
    case State::Header:
        frame_.push_back(b);
        // Checks the first eight bytes against FrameHeader. A mismatching 0xFF is fed again, so it
        // can begin a new frame rather than be lost.
        if (frame_.size() <= 8 && b != FrameHeader[frame_.size() - 1]) {
            resetParser();
            if (b == 0xFF)
                feed(b, {});
            return;
        }
        // Header complete at 14 bytes: command at 8, parameter at 9, big-endian data length at
        // 10–13.
        if (frame_.size() == 14) {
            length_ = uint32_t(frame_[10]) << 24 | uint32_t(frame_[11]) << 16 | uint32_t(frame_[12]) << 8 |
                      frame_[13];
            got_ = 0;
            xor_ = 0;
            uint8_t cmd = frame_[8];
            // Image downloads: counted at the header, acknowledged at once with index 0, then
            // streamed. If that acknowledgement is faulted to never come, the image is abandoned
            // and its data bytes fall back into Idle parsing.
            if (cmd == 1 || cmd == 2) {
                counts_[cmd]++;
                if (directModeIgnoresCommands && directMode) { // on the bus, not in the controller's memory
                    resetParser();
                    return;
                }
                giveUpImage_ = false;
                ack(0);
                if (giveUpImage_) {
                    resetParser();
                    return;
                }
                state_ = length_ == 0 ? State::ImageChecksum : State::ImageData;
            } else if (length_ > MaxRequestData) {
                resetParser();
            } else {
                state_ = length_ == 0 ? State::Checksum : State::Data;
            }
        }
        return;
    case State::Data:
        frame_.push_back(b);
        // Data is entered only when length_ is above zero, so the count always reaches length_.
        if (++got_ == length_)
            state_ = State::Checksum;
        return;
    case State::Checksum:
        frame_.push_back(b);
        handleFrame();
        resetParser();
        return;
    case State::ImageData:
        frame_.push_back(b);
        xor_ ^= b;
        ++got_;
        // One acknowledgement per 64 data bytes, numbered from 1. A 150-byte image gets acks 1
        // (byte 64) and 2 (byte 128), then checksumAck(150) = 150/64 + 1 = 3 for its checksum
        // byte.
        if ((got_ & 63) == 0) {
            ack(int(got_ / 64));
            if (giveUpImage_) {
                resetParser();
                return;
            }
        }
        if (got_ == length_)
            state_ = State::ImageChecksum;
        return;
    case State::ImageChecksum: {
        // The image is recorded whether or not its checksum matches. Its length, clamped to int32,
        // comes off that kind's free space and is added to what command 31 gives back.
        Download d;
        d.command = frame_[8];
        d.platform = frame_[9];
        d.payload.assign(frame_.begin() + 14, frame_.end());
        d.checksum = b;
        d.checksumOk = b == xor_;
        int32_t &free = d.command == 1 ? motionFree : actionFree;
        const int32_t taken = int32_t(std::min<uint32_t>(length_, INT32_MAX));
        free -= taken;
        (d.command == 1 ? motionTaken_ : actionTaken_) += taken;
        downloads.push_back(std::move(d));
        ack(checksumAck(length_));
        resetParser();
        return;
    }
    case State::Servo:
        frame_.push_back(b);
        if (frame_.size() == servoLen_) {
            handleServo();
            resetParser();
        }
        return;
    }
}

// silent suppresses every acknowledgement and never sets giveUpImage_. Only the acknowledgement at
// ackFaultAt is faulted: a negative delay drops it and abandons the image, any other replaces the
// usual thinking time. acks_ counts only those scheduled.
void FakeController::ack(int index) {
    if (silent)
        return;
    std::chrono::nanoseconds thinking = std::chrono::microseconds(ackDelayUs);
    if (index == ackFaultAt) {
        if (ackFaultDelayMs < 0) {
            giveUpImage_ = true; // the controller gives up on this image
            return;
        }
        thinking = std::chrono::milliseconds(ackFaultDelayMs);
    }
    ++acks_;
    schedule({0x06}, thinking);
}

// The parameter is echoed unchanged. replyData replaces whatever the handler built, and
// echoCommand changes only the command byte of the reply.
void FakeController::reply(uint8_t command, uint8_t parameter, const std::vector<uint8_t> &data) {
    if (silent || silentCommands.count(command))
        return;
    auto rd = replyData.find(command);
    const std::vector<uint8_t> &d = rd == replyData.end() ? data : rd->second;
    auto ec = echoCommand.find(command);
    schedule(frame(ec == echoCommand.end() ? command : ec->second, parameter, d),
             std::chrono::milliseconds(replyDelayMs));
}

// Data excludes the trailing XOR byte. first is 0 for empty data, so command 15 then answers 0 and
// command 17 the short form. Images are counted in feed, all other commands here.
void FakeController::handleFrame() {
    const uint8_t cmd = frame_[8];
    const uint8_t param = frame_[9];
    const std::vector<uint8_t> data(frame_.begin() + 14, frame_.begin() + 14 + length_);
    const uint8_t first = data.empty() ? 0 : data[0];
    counts_[cmd]++;
    if (directModeIgnoresCommands && directMode)
        return; // passed to the bus: no module takes a controller frame
    switch (cmd) {
    case 10:
        reply(cmd, param, block);
        break;
    case 11:
        reply(cmd, param, std::vector<uint8_t>(zeroPoints.begin(), zeroPoints.end()));
        break;
    case 12:
        reply(cmd, param, std::vector<uint8_t>(serial.begin(), serial.end()));
        break;
    case 13:
        reply(cmd, param, std::vector<uint8_t>(text13.begin(), text13.end()));
        break;
    case 14: {
        // Up to 31 bytes are stored as received; zeroEchoDiffersAt changes only the echo, not the
        // stored values.
        std::vector<uint8_t> echo = data;
        for (size_t i = 0; i < data.size() && i < zeroPoints.size(); ++i)
            zeroPoints[i] = data[i];
        if (zeroEchoDiffersAt >= 0 && size_t(zeroEchoDiffersAt) < echo.size())
            echo[size_t(zeroEchoDiffersAt)] ^= 0x01;
        reply(cmd, param, echo);
        break;
    }
    case 15: {
        int32_t v = 0;
        // Unknown kinds, and empty data, answer 0.
        switch (first) {
        case 1:
            v = motionFree;
            break;
        case 2:
            v = actionFree;
            break;
        case 3:
            v = motionSize;
            break;
        case 4:
            v = actionSize;
            break;
        default:
            break;
        }
        std::vector<uint8_t> d;
        putBe32(d, uint32_t(v));
        reply(cmd, param, d);
        break;
    }
    case 16:
        // Direct mode is entered without a reply.
        directMode = true;
        break;
    case 17: {
        // Two bytes, or seven when the first data byte is 2: error code, platform, 32-bit mask,
        // extra byte.
        std::vector<uint8_t> d{status.errorCode, status.platform};
        if (first == 2) {
            putBe32(d, status.failMask);
            d.push_back(status.extra);
        }
        reply(cmd, param, d);
        break;
    }
    case 18:
        reply(cmd, param, {version[0], version[1]});
        break;
    case 20:
        if (!data.empty())
            remoteKeys.push_back(first);
        break;
    case 31:
        // Gives back what downloads of that kind took: motionFree 24576, a 1000-byte motion image
        // leaves 23576, and command 31 kind 1 restores 24576. Any kind gets the reply.
        if (first == 1 || first == 2) {
            int32_t &free = first == 1 ? motionFree : actionFree;
            int64_t &taken = first == 1 ? motionTaken_ : actionTaken_;
            free = int32_t(std::min<int64_t>(free + taken, INT32_MAX));
            taken = 0;
        }
        reply(cmd, param, {beginDownloadReply});
        break;
    default:
        break;
    }
}

// Checksum is the XOR of every byte but the leading 0xFF and the last, kept to seven bits: for FF
// 45 7F cs, 0x45 ^ 0x7F = 0x3A. Mode is the top three bits of the second byte, module ID the low
// five.
void FakeController::handleServo() {
    const uint8_t d1 = frame_[1];
    uint8_t x = 0;
    for (size_t i = 1; i + 1 < frame_.size(); ++i)
        x ^= frame_[i];
    if ((x & 0x7F) != frame_.back())
        return; // a module ignores a frame with a bad checksum
    const int mode = d1 >> 5, id = d1 & 31;
    // The leave frame is checked before the direct-mode and silent tests, so it always takes
    // effect.
    if (mode == 7 && id == 0 && frame_[2] == 0xFB && frame_[3] == 0x01 && frame_[4] == 0x00) {
        directMode = false;
        return;
    }
    if (strictDirectMode && !directMode) {
        ++unheardServoFrames; // the controller does not pass it to the bus
        return;
    }
    if (silent)
        return;
    auto it = modules.find(id);
    if (it == modules.end())
        return;
    Module &m = it->second;
    const auto thinking = std::chrono::milliseconds(moduleDelayMs);
    // Mode 5 asks for a position, 6 makes the module passive, 7 carries an operation byte; modes
    // 0–4 are moves, their mode kept as torque.
    if (mode == 5) {
        if (!m.silent)
            schedule({uint8_t(id), m.position}, thinking);
    } else if (mode == 6) {
        m.passive = true;
    } else if (mode == 7) {
        const uint8_t op = frame_[2];
        if (op == 0x64) {
            m.io = frame_[3];
        } else if (op == 0x12) {
            if (!m.silent)
                schedule({m.min, m.max}, thinking);
        } else if (op == 0x0C) {
            // Renumbering: `answer` is read before the erase because m refers to the erased entry;
            // the copy goes in under the new ID unless that ID is the same or 31. The reply
            // repeats the request's two data bytes.
            const int to = frame_[3] & 31;
            const bool answer = !m.silent;
            if (to != id && to <= 30) {
                Module moved = m;
                modules.erase(it);
                modules[to] = moved;
            }
            if (answer)
                schedule({frame_[3], frame_[4]}, thinking);
        }
    } else {
        m.position = frame_[2];
        m.torque = uint8_t(mode);
        m.passive = false;
    }
}

// Paced, a reply starts at the later of trigger_ plus thinking time and the moment the outgoing
// line is free, and falls due once its bytes are sent: three bytes at 115200 with no thinking on a
// free line fall due 260 µs after trigger_. It is written at once only when nothing is queued, so
// order is kept.
void FakeController::schedule(std::vector<uint8_t> bytes, std::chrono::nanoseconds thinking) {
    if (master_ < 0)
        return;
    Clock::time_point due;
    if (paced) {
        const auto begin = std::max(trigger_ + thinking, txLine_);
        due = begin + byteTime() * long(bytes.size());
        txLine_ = due;
    } else {
        due = Clock::now() + thinking;
    }
    const auto now = Clock::now();
    if (due <= now && pending_.empty()) {
        writeOut(bytes);
        return;
    }
    pending_.push_back({due, due - now, std::move(bytes)});
    // stable_sort keeps replies with equal due times in the order they were scheduled.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending &a, const Pending &b) { return a.due < b.due; });
    armTimer();
}

// Example: 5.7 ms left truncates to 5 ms and arms 4 ms; onTimer sleeps the remainder.
void FakeController::armTimer() {
    if (pending_.empty())
        return;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.front().due - Clock::now());
    // A millisecond early: timers run late under load, the rest is slept exactly in onTimer.
    timer_->start(int(std::max<long long>(0, left.count() - 1)));
}

void FakeController::onTimer() {
    if (pending_.empty())
        return;
    // Blocks the event loop for the final stretch, then writes every entry now due, in order.
    sleepUntil(pending_.front().due); // under a millisecond: keeps the paced line exact
    const auto now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
        writeOut(pending_.front().bytes);
        pending_.erase(pending_.begin());
    }
    armTimer();
}

bool FakeController::owesAnswer(const std::string &device, Clock::time_point start,
                                Clock::time_point deadline) const {
    if (master_ < 0)
        return false;
    struct stat mine {};
    struct stat theirs {};
    // The device matches by path or, through another name, by being the same character device as
    // the slave held open here.
    if (device != path_ && (::fstat(slaveKeep_, &mine) != 0 || ::stat(device.c_str(), &theirs) != 0 ||
                            !S_ISCHR(theirs.st_mode) || theirs.st_rdev != mine.st_rdev))
        return false;
    // What the program sent and it has not read yet; stalled, it reads nothing more and owes nothing.
    if (!stalled && readable(master_))
        return true;
    // Its answer still on the way to the program, or arrived and not yet read there.
    if (!outBuf_.empty() || readable(slaveKeep_))
        return true;
    // Answers it holds back, if they were due by the deadline: counted from the wait's start, as
    // it would have read the request then had it run on time.
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const Pending &p) { return p.due <= deadline || start + p.lag <= deadline; });
}

void FakeController::send(const std::vector<uint8_t> &bytes) {
    // Goes straight to the output buffer, ahead of any queued reply not yet due.
    writeOut(bytes);
}

void FakeController::writeOut(const std::vector<uint8_t> &bytes) {
    if (master_ < 0)
        return;
    outBuf_.insert(outBuf_.end(), bytes.begin(), bytes.end());
    // Counted once buffered, not once written to the line.
    sent_ += bytes.size();
    onWritable();
}

void FakeController::onWritable() {
    while (master_ >= 0 && !outBuf_.empty()) {
        ssize_t n = ::write(master_, outBuf_.data(), outBuf_.size());
        // A non-blocking write to a full line fails with EAGAIN; the rest waits for the write
        // notifier, which is on only while bytes remain.
        if (n <= 0)
            break;
        outBuf_.erase(outBuf_.begin(), outBuf_.begin() + n);
    }
    if (writeNote_)
        writeNote_->setEnabled(!outBuf_.empty());
}

} // namespace kv
