// Controller frames, reply rules, the receive buffer, servo frames, direct mode and the serial layer,
// all through the fake controller on a pseudo-terminal.
#include "linkfixture.h"

#include <sys/resource.h>

#include "core/codepage.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// What the port layer says, as the programs show it.
QString shown(const std::string &cp949) {
    // Every check on error wording goes through here, so the CP949 bytes from PortError::what(),
    // openFailureText and lostText are compared as decoded Unicode text, never as raw bytes.
    return kv::fromCp949(cp949);
}

} // namespace

using namespace kv;

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows for the slot
// of the same name. Almost every case builds its own Rig, so no link, port or fake-controller
// state carries over between cases or rows.
class TestProtocol : public QObject {
    Q_OBJECT
  private slots:
    void wireFrames_data();
    void wireFrames();
    void replies_data();
    void replies();
    void writeZeroPointsMismatchEndsAtOnce();
    void enterDirectModeReturnsAfterOnePass();
    void receiveBuffer_data();
    void receiveBuffer();
    void servoReplies();
    void directMode();
    void actionEditorPolicy();
    void secondExchangeRefused();
    void fakeAnswers();
    void fakeKeepsToDirectMode();
    void openErrors();
    void openFailureTexts_data();
    void openFailureTexts();
    void openRefusesWhatIsNoSerialPort_data();
    void openRefusesWhatIsNoSerialPort();
    void peerVanishesDuringWait();
    void deviceGoneClosesThePort_data();
    void deviceGoneClosesThePort();
    void stalledLineEndsTheWait();
    void rawKeyAskedWhileClosedIsNotSentLater();
};

// Each row pairs a short operation code, dispatched in wireFrames, with the exact bytes the fake
// controller must receive, written as spaced hex. The "key in direct mode" row expects the same
// bytes as "leave" ahead of the key frame, so a key sent while DirectMode is set must leave direct
// mode first. Outside direct mode, "raw key" and "key" put identical bytes on the line.
void TestProtocol::wireFrames_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("version") << "cmd18" << QByteArray("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01");
    QTest::newRow("zero write 2") << "cmd14"
                                  << QByteArray("FF FF AA 55 AA 55 37 BA 0E 01 00 00 00 02 7F 80 FF");
    QTest::newRow("begin download") << "begin2"
                                    << QByteArray("FF FF AA 55 AA 55 37 BA 1F 01 00 00 00 01 02 02");
    QTest::newRow("read position") << "read5" << QByteArray("FF A5 00 25");
    QTest::newRow("move") << "move" << QByteArray("FF 43 7F 3C");
    QTest::newRow("passive") << "passive" << QByteArray("FF C0 10 50");
    QTest::newRow("write io") << "io" << QByteArray("FF E2 64 03 03 06");
    QTest::newRow("bounds") << "bounds" << QByteArray("FF E1 12 01 01 73");
    QTest::newRow("request") << "request" << QByteArray("FF E3 0C 07 07 6F");
    QTest::newRow("leave") << "leave" << QByteArray("FF E0 FB 01 00 1A");
    QTest::newRow("enter") << "enter" << QByteArray("FF FF AA 55 AA 55 37 BA 10 01 00 00 00 01 01 01");
    QTest::newRow("key") << "key" << QByteArray("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 04 04");
    QTest::newRow("key in direct mode")
        << "keyDirect" << QByteArray("FF E0 FB 01 00 1A FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 2A 2A");
    QTest::newRow("raw key") << "rawKey" << QByteArray("FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 04 04");
}

// One Rig per row: the op string selects exactly one link call, and then everything the fake
// controller received is compared with the row's bytes.
void TestProtocol::wireFrames() {
    QFETCH(QString, op);
    QFETCH(QByteArray, bytes);
    Rig r;
    QVERIFY(r.ok());
    ControllerLink &l = *r.link;
    // These buffers are only request data for the calls below. lo and hi only receive
    // ServoReadBounds output, which this case does not check.
    uint8_t buf[4] = {1, 0, 0, 0};
    uint8_t two[2] = {0x7F, 0x80};
    uint8_t lo = 0, hi = 0;
    if (op == "cmd18")
        l.ControllerCommand(CmdReadVersion, 1, 1, buf);
    else if (op == "cmd14")
        l.ControllerCommand(CmdWriteZeroPoints, 1, 2, two);
    else if (op == "begin2")
        l.BeginDownload(2);
    else if (op == "read5")
        l.ServoReadPosition(5);
    else if (op == "move")
        l.ServoMove(3, 127, 2);
    else if (op == "passive")
        l.ServoSetPassive(0);
    else if (op == "io")
        l.ServoWriteIo(2, 3);
    else if (op == "bounds")
        l.ServoReadBounds(1, lo, hi);
    else if (op == "request")
        l.ServoRequest(0xE3, 0x0C, 0x07, 0x07, two);
    else if (op == "leave")
        l.SetDirectMode(false);
    else if (op == "enter")
        l.SetDirectMode(true);
    else if (op == "key")
        l.SendRemoteKey(4);
    else if (op == "keyDirect") {
        // The flag is set directly rather than by sending the enter frame, so only the leave frame
        // and the key frame reach the fake.
        l.DirectMode = 1;
        l.SendRemoteKey(42);
        // SendRemoteKey clears the flag once it has sent the leave frame.
        QCOMPARE(l.DirectMode, uint8_t(0));
    } else if (op == "rawKey")
        l.SendRemoteKeyRaw(4);
    // hex turns the spaced text into bytes, so want.size() is the exact count the fake must see.
    const auto want = hex(bytes);
    QVERIFY(r.settle(want.size()));
    // The extra 20 ms lets any trailing byte arrive, so an operation that sends more than its
    // frame fails the comparison below instead of passing early.
    QTest::qWait(20); // nothing more may follow
    // Comparing as hex text makes a failure print both byte sequences in readable form.
    QCOMPARE(toHex(r.sim.received()), toHex(want));
}

// Each row delivers a raw reply 20 ms after the request (or nothing) and checks the rule's outcome.
void TestProtocol::replies_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");        // request data bytes
    QTest::addColumn<QByteArray>("buffer"); // caller's buffer before
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("after"); // caller's buffer after
    QTest::addColumn<QString>("effects");  // what the display was told
    // Every reply here starts with H except the "odd header" row, which shows that only some of
    // these eight bytes are checked.
    const QByteArray H = "FF FF AA 55 AA 55 37 BA ";
    // buf and after are kept as spaced hex and turned into bytes with hex() in replies().
    auto row = [](const char *name, int c, int n, const char *buf, const QByteArray &reply, bool ok,
                  const char *after, const char *effects) {
        QTest::newRow(name) << c << n << QByteArray(buf) << reply << ok << QByteArray(after)
                            << QString(effects);
    };
    // clearVersion appears in every command-18 row, so the version display is cleared before
    // sending whether or not a reply is accepted.
    row("18 accepted", 18, 1, "01 00", H + "12 01 00 00 00 02 0C 05 09", true, "0C 05", "clearVersion");
    // A declared length of 3 against a two-byte buffer is never accepted. The buffer stays 01 00
    // and the call fails only after the whole time limit.
    row("18 L=3", 18, 1, "01 00", H + "12 01 00 00 00 03 0C 05 01 08", false, "01 00", "clearVersion");
    row("18 other echo", 18, 1, "01 00", H + "11 01 00 00 00 02 0C 05 09", false, "01 00", "clearVersion");
    // With the last byte missing, the rule keeps waiting until time runs out.
    row("18 incomplete", 18, 1, "01 00", H + "12 01 00 00 00 02 0C 05", false, "01 00", "clearVersion");
    // Zeroed header bytes, a 77 in the next position and a 00 checksum are still accepted. The
    // frame is only partly checked: 0C 05 is copied.
    row("18 odd header, bad checksum", 18, 1, "01 00", "FF FF 00 00 00 00 00 BA 12 77 00 00 00 02 0C 05 00",
        true, "0C 05", "clearVersion");
    row("18 silence", 18, 1, "01 00", "", false, "01 00", "clearVersion");
    // Status replies reach the display: the data bytes FF 01 appear as error code 255 and platform
    // 1.
    row("17 no error", 17, 1, "01 00", H + "11 01 00 00 00 02 FF 01 FE", true, "FF 01",
        "clearStatus,status 255 1");
    // A seven-byte buffer takes all seven data bytes, while the display is still told only the
    // code and platform, 10 and 2.
    row("17 seven bytes", 17, 1, "02 00 00 00 00 00 00", H + "11 01 00 00 00 07 0A 02 00 02 00 09 00 03",
        true, "0A 02 00 02 00 09 00", "clearStatus,status 10 2");
    // Reply byte C8 is 200, yet the display is told 51. test_replyrules shows this reply yielding
    // platformIndex 51, and that index is what the display is given.
    row("17 unknown platform", 17, 1, "01 00", H + "11 01 00 00 00 02 FF C8 37", true, "FF C8",
        "clearStatus,status 255 51");
    // Five status bytes into a seven-byte buffer are copied and shown, yet the call fails after
    // the full limit. The rule applies its effects while its verdict is still wait.
    row("17 L=5 shows, fails", 17, 1, "01 00 00 00 00 00 00", H + "11 01 00 00 00 05 03 01 00 00 00 02",
        false, "03 01 00 00 00 00 00", "clearStatus,status 3 1");
    // One data byte is too short for a status, so only the clearing reaches the display.
    row("17 L=1 shows nothing", 17, 1, "01 00", H + "11 01 00 00 00 01 03 03", false, "01 00", "clearStatus");
    // Thirteen data bytes fill the thirteen-byte buffer exactly. The trailing 00 stands where a
    // checksum would be, and row "odd header, bad checksum" already shows that position is not
    // checked.
    row("12 serial", 12, 1, "01 00 00 00 00 00 00 00 00 00 00 00 00",
        H + "0C 01 00 00 00 0D 4B 56 43 32 30 32 34 41 30 30 30 31 37 00", true,
        "4B 56 43 32 30 32 34 41 30 30 30 31 37", "clearSerial");
    // Two bytes of a serial number are not enough, and the one-byte buffer keeps its 01.
    row("12 too short", 12, 1, "01", H + "0C 01 00 00 00 02 4B 56 1D", false, "01", "clearSerial");
    // A zero-point read tells the display each index with "ud". It also stores the values in
    // state, which replies() checks at index 2.
    row("11 zero points", 11, 1, "01 00 00", H + "0B 01 00 00 00 03 7F 80 81 7E", true, "7F 80 81",
        "zp 0=127 ud,zp 1=128 ud,zp 2=129 ud");
    // The reply carries three bytes but the buffer holds two, so only 01 02 are copied and the
    // command still succeeds.
    row("10 cut to buffer", 10, 1, "00 00", H + "0A 01 00 00 00 03 01 02 03 00", true, "01 02", "");
    // A zero-point write succeeds when the echo matches what was sent. The display is told each
    // written value without "ud".
    row("14 echo", 14, 2, "05 06", H + "0E 01 00 00 00 02 05 06 03", true, "05 06", "zp 0=5,zp 1=6");
    // An echo longer than what was written is refused outright, so the call ends at once; this is
    // why replies() skips the time-limit check for command 14.
    row("14 longer echo refused", 14, 2, "05 06", H + "0E 01 00 00 00 03 05 06 07 04", false, "05 06", "");
    // The buffer's first byte 02 selects the memory kind. 00 00 5F 00 is 24320, which replies()
    // checks in ActionFreeMem.
    row("15 action free", 15, 1, "02 00 00 00", H + "0F 00 00 00 00 04 00 00 5F 00 5F", true, "00 00 5F 00",
        "");
    // Kind 5 still copies the reply but changes no memory field of state.
    row("15 unknown kind", 15, 1, "05 00 00 00", H + "0F 00 00 00 00 04 00 00 5F 00 5F", true, "05 00 00 00",
        "");
    row("31 one byte", 31, 1, "01", H + "1F 01 00 00 00 01 01 01", true, "01", "");
    // Command 13 accepts thirteen data bytes and copies only the single byte the buffer holds.
    row("13 has a rule", 13, 1, "01", H + "0D 01 00 00 00 0D 41 41 41 41 41 41 41 41 41 41 41 41 41 41", true,
        "41", "");
    // Command 20 has no reply rule, so even a well-formed reply never ends the wait.
    row("20 has none", 20, 1, "01", H + "14 01 00 00 00 00 00", false, "01", "");
    // An all-FF length field must neither crash the link nor be accepted, and the call simply
    // times out.
    row("huge length no crash", 10, 1, "00", H + "0A 01 FF FF FF FF 00", false, "00", "");
}

// Each row sends one command with a fresh buffer, optionally feeds the scheduled reply, then
// checks the return value, the buffer, the display log and selected state fields.
void TestProtocol::replies() {
    QFETCH(int, command);
    QFETCH(int, length);
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, reply);
    QFETCH(bool, ok);
    QFETCH(QByteArray, after);
    QFETCH(QString, effects);
    Rig r;
    QVERIFY(r.ok());
    r.sim.silent = true;
    auto data = hex(buffer);
    const auto raw = hex(reply);
    // An empty reply column schedules nothing, which gives the "silence" row.
    if (!raw.empty())
        QTimer::singleShot(20, &r.sim, [&] { r.sim.send(raw); });
    QElapsedTimer t;
    t.start();
    // Command 15 is sent with 0 as the second argument and every other command with 1.
    const bool got =
        r.link->ControllerCommand(uint8_t(command), command == 15 ? 0 : 1, uint8_t(length), data);
    QCOMPARE(got, ok);
    // Any failure other than a refused zero-point write must have waited out the whole limit. 495
    // ms leaves slack for timer granularity.
    if (!ok && command != 14)
        QVERIFY(t.elapsed() >= 495); // the whole time limit
    QCOMPARE(toHex(data), toHex(hex(after)));
    r.display.log.removeDuplicates(); // a wrong-length status repeats its effects in every pass
    // The log is joined with commas and must match the row's effects exactly, order included.
    QCOMPARE(r.display.log.join(','), effects);
    const QByteArray tag = QTest::currentDataTag();
    // A default-constructed state gives the values a field must keep when a reply changes nothing.
    const ControllerState fresh;
    if (tag == "17 no error") {
        QCOMPARE(r.link->state.ControllerErrorCode, uint8_t(255));
        QCOMPARE(r.link->state.ControllerPlatform, uint8_t(1));
    } else if (tag == "15 action free") {
        // 24320 is 0x5F00, the reply bytes 00 00 5F 00 read big-endian.
        QCOMPARE(r.link->state.ActionFreeMem, 24320);
    } else if (tag == "15 unknown kind") {
        QCOMPARE(r.link->state.ActionFreeMem, fresh.ActionFreeMem);
        QCOMPARE(r.link->state.MotionFreeMem, fresh.MotionFreeMem);
    } else if (tag == "11 zero points") {
        // Index 2 holds the third data byte of the reply, 81.
        QCOMPARE(r.link->state.ControllerZeroPoints[2], uint8_t(0x81));
    }
}

// A zero-point echo that differs from what was written makes the call fail without running out the
// time limit, and no edits are reported to the display.
void TestProtocol::writeZeroPointsMismatchEndsAtOnce() {
    Rig r;
    QVERIFY(r.ok());
    r.sim.zeroEchoDiffersAt = 2;
    bool late = false;
    // If the call were still waiting at 400 ms, this timer would fire inside its wait and set
    // late.
    QTimer::singleShot(400, &r.sim, [&] { late = true; });
    std::vector<uint8_t> zp{10, 20, 30, 40};
    QVERIFY(!r.link->ControllerCommand(CmdWriteZeroPoints, 1, 4, zp));
    QVERIFY(!late);
    QVERIFY(r.display.log.isEmpty()); // edits unchanged
}

// Entering direct mode counts as success after one pass, even with nothing answering, well before
// the 300 ms mark.
void TestProtocol::enterDirectModeReturnsAfterOnePass() {
    Rig r;
    QVERIFY(r.ok());
    r.sim.silent = true;
    bool late = false;
    QTimer::singleShot(300, &r.sim, [&] { late = true; });
    uint8_t d[1] = {1};
    QVERIFY(r.link->ControllerCommand(CmdEnterDirectMode, 1, 1, d));
    QVERIFY(!late);
}

// The rows show a 40000-byte receive buffer. 100+20 lands at 100, and 39980+20 fills it exactly.
// 39990+20 would overrun, so the new bytes go to the start and RxCount becomes 20. A 40001-byte
// event is not stored at all: RxCount stays 7 and one byte remains in the port.
void TestProtocol::receiveBuffer_data() {
    QTest::addColumn<int>("before");   // RxCount before the event
    QTest::addColumn<int>("count");    // bytes in the event
    QTest::addColumn<int>("after");    // RxCount after
    QTest::addColumn<int>("firstAt");  // where the first new byte lands, -1: dropped
    QTest::addColumn<int>("leftOver"); // bytes still in the port
    QTest::newRow("fits") << 100 << 20 << 120 << 100 << 0;
    QTest::newRow("fills exactly") << 39980 << 20 << 40000 << 39980 << 0;
    QTest::newRow("restarts") << 39990 << 20 << 20 << 0 << 0;
    QTest::newRow("40000 stored") << 5 << 40000 << 40000 << 0 << 0;
    QTest::newRow("40001 dropped") << 7 << 40001 << 7 << -1 << 1;
}

void TestProtocol::receiveBuffer() {
    QFETCH(int, before);
    QFETCH(int, count);
    QFETCH(int, after);
    QFETCH(int, firstAt);
    QFETCH(int, leftOver);
    Rig r;
    QVERIFY(r.ok());
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bytes[size_t(i)] = uint8_t(i * 7 + 3);
    r.port->blockSignals(true); // queue the bytes, then deliver one data event by hand
    r.sim.send(bytes);
    // The case waits until the whole batch sits in the port's input buffer, so a single call sees
    // all of it.
    QVERIFY(QTest::qWaitFor([&] { return r.port->InBuffUsed() >= size_t(count); }, 5000));
    r.port->blockSignals(false);
    // 0xEE marks untouched slots, so slot 0 still holding it proves a dropped event wrote nothing.
    r.link->RxBuffer.fill(0xEE);
    r.link->RxCount = uint32_t(before);
    // The handler is called directly with the byte count, in place of the port's data signal,
    // which was blocked while the bytes were queued.
    r.link->ApdComPort1TriggerAvail(unsigned(count));
    QCOMPARE(int(r.link->RxCount), after);
    QCOMPARE(int(r.port->InBuffUsed()), leftOver);
    if (firstAt >= 0) {
        // Only the first and last new positions are checked, which is enough to pin the copy's
        // start and length.
        QCOMPARE(r.link->RxBuffer[size_t(firstAt)], bytes[0]);
        QCOMPARE(r.link->RxBuffer[size_t(firstAt + count - 1)], bytes.back());
    } else {
        QCOMPARE(r.link->RxBuffer[0], uint8_t(0xEE));
    }
}

void TestProtocol::servoReplies() {
    Rig r;
    QVERIFY(r.ok());
    // Module 5 is given a position, modules 1 and 3 are reset to defaults, and module 1 gets
    // bounds to read back.
    r.sim.modules[5].position = 127;
    r.sim.modules[1] = {};
    r.sim.modules[1].min = 30;
    r.sim.modules[1].max = 220;
    r.sim.modules[3] = {};
    ControllerLink &l = *r.link;
    // Servo requests reach the modules only in direct mode (see fakeKeepsToDirectMode), so the
    // case enters it first.
    l.SetDirectMode(true);
    QCOMPARE(l.ServoReadPosition(5), 127);
    QCOMPARE(l.ServoReadPosition(6), ServoSilent); // nobody there
    uint8_t lo = 1, hi = 2;
    QVERIFY(l.ServoReadBounds(1, lo, hi));
    QCOMPARE(lo, uint8_t(30));
    QCOMPARE(hi, uint8_t(220));
    // A silent module must make ServoReadBounds return false without writing lo or hi.
    r.sim.modules[1].silent = true;
    lo = 1, hi = 2;
    QVERIFY(!l.ServoReadBounds(1, lo, hi));
    QCOMPARE(lo, uint8_t(1)); // untouched
    QCOMPARE(hi, uint8_t(2));
    uint8_t reply[2] = {0, 0};
    QVERIFY(l.ServoRequest(0xE3, 0x0C, 0x07, 0x07, reply)); // ID change 3 -> 7
    QCOMPARE(reply[0], uint8_t(7));
    // After the ID change, the fake holds a module under ID 7.
    QVERIFY(r.sim.modules.count(7));
    // The same request with 0xE4 in place of 0xE3 is not accepted.
    QVERIFY(!l.ServoRequest(0xE4, 0x0C, 0x08, 0x08, reply));
    l.ServoMove(7, 200, 3);
    // ServoMove returns without waiting for an answer, so the case polls the fake for the new
    // position.
    QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[7].position == 200; }, 2000));
    QCOMPARE(r.sim.modules[7].torque, uint8_t(3));
}

void TestProtocol::directMode() {
    Rig r;
    QVERIFY(r.ok());
    ControllerLink &l = *r.link;
    l.SetDirectMode(true);
    // The flag is set as soon as SetDirectMode returns.
    QCOMPARE(l.DirectMode, uint8_t(1));
    // 16 bytes is the length of the enter frame in the "enter" row.
    QVERIFY(r.settle(16));
    QVERIFY(r.sim.directMode);
    r.sim.clearReceived();
    QElapsedTimer t;
    t.start();
    l.SetDirectMode(false);
    // Leaving direct mode blocks for at least 100 ms under the default policy.
    QVERIFY(t.elapsed() >= 100);
    QCOMPARE(l.DirectMode, uint8_t(0));
    // 6 bytes is the length of the leave frame in the "leave" row.
    QVERIFY(r.settle(6));
    QVERIFY(!r.sim.directMode);
    r.sim.clearReceived();
    // Closed port: nothing sent, the flag kept.
    l.DirectMode = 1;
    r.port->close();
    l.SetDirectMode(false);
    l.SendRemoteKey(4);
    // Neither call could send anything, so neither cleared the flag.
    QCOMPARE(l.DirectMode, uint8_t(1));
    QTest::qWait(50);
    QVERIFY(r.sim.received().empty());
}

void TestProtocol::actionEditorPolicy() {
    // The action editor's policy and port settings, in place of the defaults used elsewhere.
    Rig r(LinkPolicy::actionEditor(), SerialPort::Settings::actionEditor());
    QVERIFY(r.ok());
    ControllerLink &l = *r.link;
    uint8_t v[2] = {1, 0};
    QVERIFY(l.ControllerCommand(CmdReadVersion, 1, 1, v));
    QCOMPARE(v[0], uint8_t(12));
    uint8_t mem[4] = {2, 0, 0, 0};
    // 0x5F00 is the free-memory value the fake reports, and it comes back as 00 00 5F 00 in the
    // caller's buffer.
    r.sim.actionFree = 0x5F00;
    QVERIFY(l.ControllerCommand(CmdQueryMemory, 1, 1, mem));
    QCOMPARE(toHex({mem, mem + 4}), QByteArray("00 00 5F 00"));
    QCOMPARE(l.state.ActionFreeMem, ControllerState{}.ActionFreeMem); // keeps no state
    uint8_t st[2] = {1, 0};
    QVERIFY(!l.ControllerCommand(CmdReadStatus, 1, 1, st)); // not among its rules
    // Under this policy no command reports anything to the display.
    QVERIFY(r.display.log.isEmpty());
    r.sim.clearReceived();
    l.DirectMode = 1;
    QElapsedTimer t;
    t.start();
    l.SetDirectMode(false);
    // Under this policy leaving direct mode blocks for at least 400 ms, against 100 ms by default.
    // The leave frame is still sent.
    QVERIFY(t.elapsed() >= 400);
    QCOMPARE(toHex(r.sim.received()), QByteArray("FF E0 FB 01 00 1A"));
    QCOMPARE(l.DirectMode, uint8_t(1)); // no flag of its own
}

void TestProtocol::secondExchangeRefused() {
    Rig r;
    QVERIFY(r.ok());
    r.sim.silent = true;
    bool second = true;
    int pos = 0;
    TransferResult img = TransferResult::Ok;
    // The timer fires 50 ms into the version command's wait, while the link is busy with it. Every
    // call made from here meets that busy state.
    QTimer::singleShot(50, &r.sim, [&] {
        uint8_t d[1] = {1};
        second = r.link->ControllerCommand(CmdReadSerial, 1, 1, d);
        pos = r.link->ServoReadPosition(1);
        r.link->SendRemoteKey(4);
        r.link->SendRemoteKeyRaw(5);
        img = r.link->SendImage(FakeController::frame(CmdActionImage, 1, {0, 0, 0, 0, 1, 0, 0})).result;
        QVERIFY(r.link->busy());
    });
    uint8_t d[1] = {1};
    // The fake is silent, so the first command fails once its limit passes.
    QVERIFY(!r.link->ControllerCommand(CmdReadVersion, 1, 1, d));
    QVERIFY(!second);
    QCOMPARE(pos, ServoSilent);
    QCOMPARE(img, TransferResult::Busy);
    QCOMPARE(r.display.refusals, 3); // the remote keys are not refused: they wait for the exchange's end
    QVERIFY(!r.display.log.contains("clearSerial"));
    // QTRY_COMPARE retries until the fake holds the version request followed by both keys in the
    // order they were asked for, sent after the first exchange ended.
    QTRY_COMPARE(toHex(r.sim.received()), QByteArray("FF FF AA 55 AA 55 37 BA 12 01 00 00 00 01 01 01 "
                                                     "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 04 04 "
                                                     "FF FF AA 55 AA 55 37 BA 14 01 00 00 00 01 05 05"));
    // Once everything queued has gone out, the link is idle again.
    QVERIFY(!r.link->busy());
}

// The fake controller's own answers, as the window tests will rely on them.
void TestProtocol::fakeAnswers() {
    Rig r;
    QVERIFY(r.ok());
    ControllerLink &l = *r.link;
    r.sim.version = {101, 23};
    // These status fields appear in the reply as 0A 6F 00 02 00 09 00: 10, 111, 0x00020009 as four
    // big-endian bytes, then 0.
    r.sim.status = {10, 111, 0x00020009, 0};
    r.sim.zeroPoints[30] = 99;
    uint8_t v[2] = {1, 0};
    QVERIFY(l.ControllerCommand(CmdReadVersion, 1, 1, v));
    QCOMPARE(v[0], uint8_t(101));
    // A thirteen-byte buffer receives the fake's whole serial, compared byte for byte.
    uint8_t sn[13] = {1};
    QVERIFY(l.ControllerCommand(CmdReadSerial, 1, 1, sn));
    QCOMPARE(std::string(sn, sn + 13), r.sim.serial);
    uint8_t st[7] = {2};
    QVERIFY(l.ControllerCommand(CmdReadStatus, 1, 1, st));
    QCOMPARE(toHex({st, st + 7}), QByteArray("0A 6F 00 02 00 09 00"));
    // 31 entries so that index 30, set on the fake above, is in range.
    uint8_t zp[31] = {1};
    QVERIFY(l.ControllerCommand(CmdReadZeroPoints, 1, 1, zp));
    QCOMPARE(l.state.ControllerZeroPoints[30], uint8_t(99));
    std::vector<uint8_t> w(31, 120);
    // Writing 31 values of 120 changes the fake's stored zero points.
    QVERIFY(l.ControllerCommand(CmdWriteZeroPoints, 1, 31, w));
    QCOMPARE(r.sim.zeroPoints[0], uint8_t(120));
    r.sim.zeroEchoDiffersAt = 20; // refuses 31 values, takes 16
    QVERIFY(!l.ControllerCommand(CmdWriteZeroPoints, 1, 31, w));
    QVERIFY(l.ControllerCommand(CmdWriteZeroPoints, 1, 16, w));
    uint8_t m[4] = {3};
    // The buffer's first byte 3 selects the motion memory size. 24576 is 0x6000.
    QVERIFY(l.ControllerCommand(CmdQueryMemory, 0, 1, m));
    QCOMPARE(l.state.MotionMemSize, 24576);
    // The fake now answers command 18 as if it were 17, so the version rule never accepts and the
    // call fails.
    r.sim.echoCommand[18] = 17;
    QVERIFY(!l.ControllerCommand(CmdReadVersion, 1, 1, v));
    l.SendRemoteKey(63);
    QVERIFY(QTest::qWaitFor([&] { return !r.sim.remoteKeys.empty(); }, 2000));
    QCOMPARE(r.sim.remoteKeys.back(), uint8_t(63));
}

// Window tests rely on this to prove that the programs enter and leave direct mode where they must.
void TestProtocol::fakeKeepsToDirectMode() {
    Rig r;
    QVERIFY(r.ok());
    ControllerLink &l = *r.link;
    // With this set, the fake forwards controller commands to the bus while in direct mode, where
    // nothing answers them.
    r.sim.directModeIgnoresCommands = true;
    r.sim.modules[5].position = 90;
    QCOMPARE(l.ServoReadPosition(5), ServoSilent); // not passed to the bus outside direct mode
    l.SetDirectMode(true);
    QCOMPARE(l.ServoReadPosition(5), 90);
    uint8_t v[2] = {1, 0};
    QVERIFY(!l.ControllerCommand(CmdReadVersion, 1, 1, v)); // goes to the bus, unanswered
    l.SendRemoteKey(7);                                     // leaves direct mode first, so the key arrives
    QVERIFY(QTest::qWaitFor([&] { return !r.sim.remoteKeys.empty(); }, 2000));
    QVERIFY(!r.sim.directMode);
    // Once direct mode is left, controller commands are answered again.
    QVERIFY(l.ControllerCommand(CmdReadVersion, 1, 1, v));
    l.SetDirectMode(true);
    // An image sent in direct mode gets no answer, and the fake records no download.
    QCOMPARE(int(l.SendImage(FakeController::frame(CmdActionImage, 1, {0, 0, 0, 0, 1, 0, 0})).result),
             int(TransferResult::NoAnswer));
    QVERIFY(r.sim.downloads.empty());
}

void TestProtocol::openErrors() {
    FakeController sim;
    QVERIFY(sim.start());
    SerialPort a(nullptr), b(nullptr);
    QSignalSpy opened(&a, &SerialPort::PortOpen), closed(&a, &SerialPort::PortClose);
    // The first open succeeds.
    a.open(sim.portPath(), 115200);
    QCOMPARE(opened.count(), 1); // inside the call
    try {
        // A second SerialPort on the same path must throw a PortError whose text says another
        // program is using the port, and it must stay closed.
        b.open(sim.portPath(), 115200);
        QFAIL("a held port opened twice");
    } catch (const PortError &e) {
        QVERIFY2(shown(e.what()).contains(QString::fromUtf8("다른 프로그램이 사용")), e.what());
    }
    QVERIFY(!b.isOpen());
    a.close();
    QCOMPARE(closed.count(), 1);
    // Closing an already closed port emits no second PortClose.
    a.close();
    QCOMPARE(closed.count(), 1);
    b.open(sim.portPath(), 115200); // free again
    QVERIFY(b.isOpen());
    try {
        // A path with no device behind it throws the "port is missing" text. A failed open emits
        // no PortOpen, so the count stays 1.
        a.open("/dev/kv-no-such-port", 115200);
        QFAIL("a missing device opened");
    } catch (const PortError &e) {
        QVERIFY2(shown(e.what()).contains(QString::fromUtf8("포트가 없습니다")), e.what());
    }
    QCOMPARE(opened.count(), 1);
}

void TestProtocol::openFailureTexts_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("says");
    // The cause in words where one is known, the system's own text as a detail where none is.
    QTest::newRow("no permission") << EACCES << QString::fromUtf8("권한이 없습니다. 사용자를 dialout 그룹에");
    QTest::newRow("busy") << EBUSY << QString::fromUtf8("다른 프로그램이 사용하고 있습니다");
    QTest::newRow("missing") << ENOENT << QString::fromUtf8("포트가 없습니다. 케이블이나 USB 어댑터");
    QTest::newRow("not a serial port")
        << ENOTTY << QString::fromUtf8("은(는) 직렬 포트가 아닙니다. 목록에서");
    QTest::newRow("I/O error") << EIO
                               << QString::fromUtf8("포트를 열 수 없습니다. (입출력 오류가 났습니다.)");
    // EPROTO has no wording of its own, so the text carries the system's strerror in parentheses.
    QTest::newRow("unknown cause") << EPROTO
                                   << QString::fromUtf8("포트를 열 수 없습니다. (") +
                                          QString::fromLocal8Bit(std::strerror(EPROTO)) + ")";
}

// A path that names no terminal device is no serial port, whatever else it is; nothing holds it, so it is
// not called busy.
void TestProtocol::openRefusesWhatIsNoSerialPort_data() {
    QTest::addColumn<QString>("kind");
    // /dev/null is used as it is. Rows in angle brackets create a file, folder or FIFO named
    // "port" in a temporary directory.
    QTest::newRow("device that is no terminal") << "/dev/null";
    QTest::newRow("ordinary file") << "<file>";
    QTest::newRow("folder") << "<dir>";
    QTest::newRow("FIFO") << "<fifo>";
}

void TestProtocol::openRefusesWhatIsNoSerialPort() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = kind;
    // Angle-bracket rows create the object in a temporary directory. /dev/null is used as given.
    if (kind.startsWith('<')) {
        path = dir.filePath("port");
        if (kind == "<file>") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "<dir>") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // A FIFO with owner read/write rights. The open must refuse it rather than block on
            // it.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
    }
    SerialPort port(nullptr);
    QSignalSpy opened(&port, &SerialPort::PortOpen);
    try {
        port.open(path.toStdString(), 115200);
        QFAIL("no serial port opened");
    } catch (const PortError &e) {
        // The whole message is compared, with the path substituted, so every refused kind gets the
        // same text and none gets the busy text.
        QCOMPARE(shown(e.what()),
                 QString::fromUtf8("%1은(는) 직렬 포트가 아닙니다. 목록에서 포트를 고르거나 ttyUSB0 같은 "
                                   "포트 이름을 입력하세요.")
                     .arg(path));
    }
    QVERIFY(!port.isOpen());
    // A refused open emits no PortOpen.
    QCOMPARE(opened.count(), 0);
}

// openFailureText is called directly with each errno, and the result must start with the path and
// contain the row's fragment.
void TestProtocol::openFailureTexts() {
    QFETCH(int, error);
    QFETCH(QString, says);
    const QString text = shown(SerialPort::openFailureText("/dev/ttyUSB0", error));
    QVERIFY2(text.startsWith("/dev/ttyUSB0") && text.contains(says), qPrintable(text));
}

void TestProtocol::peerVanishesDuringWait() {
    Rig r;
    QVERIFY(r.ok());
    r.sim.silent = true;
    QSignalSpy closed(r.port.get(), &SerialPort::PortClose);
    // The fake hangs up 50 ms into the version command's wait.
    QTimer::singleShot(50, &r.sim, [&] { r.sim.hangUp(); });
    uint8_t d[1] = {1};
    QElapsedTimer t;
    t.start();
    QVERIFY(!r.link->ControllerCommand(CmdReadVersion, 1, 1, d));
    // The port closes on its own within 3 s, emitting PortClose once.
    QVERIFY(QTest::qWaitFor([&] { return !r.port->isOpen(); }, 3000));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(r.link->ServoReadPosition(1), ServoSilent); // later calls fail quietly
}

void TestProtocol::deviceGoneClosesThePort_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("idle") << "idle";
    QTest::newRow("while writing") << "writing";
    QTest::newRow("during a wait") << "waiting";
}

// Whatever error the device's end shows as, the port closes at once, says so once, and no error
// goes on repeating (which would burn a core).
void TestProtocol::deviceGoneClosesThePort() {
    QFETCH(QString, when);
    Rig r;
    QVERIFY(r.ok());
    QSignalSpy closed(r.port.get(), &SerialPort::PortClose), lost(r.port.get(), &SerialPort::DeviceLost);
    // Sums the process's user and system CPU time in milliseconds.
    const auto cpuMs = [] {
        rusage u{};
        ::getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    const long cpuBefore = cpuMs();
    // "waiting" stops the fake 50 ms into an exchange. "idle" stops it with nothing in progress,
    // and "writing" additionally sends 20 raw keys into the dead line.
    if (when == "waiting") {
        r.sim.silent = true;
        QTimer::singleShot(50, &r.sim, [&] { r.sim.stop(); });
        uint8_t d[1] = {1};
        QVERIFY(!r.link->ControllerCommand(CmdReadVersion, 1, 1, d));
    } else {
        r.sim.stop();
        if (when == "writing")
            for (uint8_t key = 1; key <= 20; ++key)
                r.link->SendRemoteKeyRaw(key);
    }
    QVERIFY(QTest::qWaitFor([&] { return !r.port->isOpen(); }, 1000));
    // Another 300 ms gives a repeating error time to show as extra signals or as CPU use.
    QTest::qWait(300);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(lost.count(), 1);
    // Less than 400 ms of CPU across the whole case rules out a busy loop on the dead descriptor.
    QVERIFY2(cpuMs() - cpuBefore < 400, QByteArray::number(qlonglong(cpuMs() - cpuBefore)));
    QVERIFY(shown(r.port->lostText()).contains(QString::fromUtf8("연결이 끊어졌습니다")));
    // A later session on a healthy line is not taken for lost.
    r.sim.silent = false;
    // The fake restarts and the same SerialPort object reopens; a working exchange must not raise
    // DeviceLost again.
    QVERIFY(r.sim.start());
    try {
        r.port->open(r.sim.portPath(), 115200);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    uint8_t d[2] = {1, 0};
    QVERIFY(r.link->ControllerCommand(CmdReadVersion, 1, 1, d));
    QCOMPARE(lost.count(), 1);
}

// A device that takes no more bytes: the wait for output space ends, bounded by the line time of what
// is pending, the exchange fails, and events (the window) go on meanwhile.
void TestProtocol::stalledLineEndsTheWait() {
    Rig r;
    QVERIFY(r.ok());
    r.port->open(r.sim.portPath(), 921600); // a fast line keeps the bound short
    r.sim.stalled = true;
    QSignalSpy lostSpy(r.port.get(), &SerialPort::DeviceLost);
    // Until the output buffer is full on top of what the line itself takes (how much the line takes
    // varies from run to run).
    for (int i = 0; i < 100000 && r.port->OutBuffFree() >= 10; ++i)
        r.link->SendRemoteKeyRaw(uint8_t(1 + i % 20));
    // The expected upper bound is the line time of what is still pending plus the port's fixed
    // margin.
    const int bound = r.port->pendingLineTimeMs() + SerialPort::OutWaitMarginMs;
    QVERIFY(r.port->OutBuffFree() < 10);
    int ticks = 0;
    QTimer ticker;
    // The ticker counts 50 ms events delivered while ControllerCommand is blocked.
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer t;
    t.start();
    uint8_t d[2] = {1, 0};
    QVERIFY(!r.link->ControllerCommand(CmdReadVersion, 1, 1, d));
    const qint64 took = t.elapsed();
    // The call took at least the margin and less than the bound plus one second.
    QVERIFY2(took >= SerialPort::OutWaitMarginMs && took < bound + 1000, QByteArray::number(took));
    QVERIFY(ticks >= 5);       // the wait let the event loop run
    QVERIFY(r.port->isOpen()); // a stall is not a device gone
    QCOMPARE(lostSpy.count(), 0);
}

// A raw key asked for while the port is closed, during the rest of the port button's action, is not kept
// for the next opening.
void TestProtocol::rawKeyAskedWhileClosedIsNotSentLater() {
    Rig r;
    QVERIFY(r.ok());
    {
        // The Hold lives until the end of the block. While it lives, a raw key is kept rather than
        // sent at once.
        const auto closing = ControllerLink::Hold(*r.link, &ControllerLink::holdForPortAction);
        r.port->close();
        r.link->SendRemoteKeyRaw(4);
    }
    // Drops whatever the fake recorded before the reopening.
    r.sim.remoteKeys.clear();
    {
        const auto opening = ControllerLink::Hold(*r.link, &ControllerLink::holdForPortAction);
        r.port->open(r.sim.portPath(), 115200);
    }
    // A key the link still held would have gone out as the opening's action ended, before this one.
    r.link->SendRemoteKeyRaw(9);
    QVERIFY(QTest::qWaitFor([&] { return !r.sim.remoteKeys.empty(); }, 5000));
    // Only key 9 arrives, so the key asked for while the port was closed was discarded.
    QCOMPARE(r.sim.remoteKeys, (std::vector<uint8_t>{9}));
}

// Runs with a QCoreApplication, which gives the timers and waits their event loop without a GUI.
QTEST_GUILESS_MAIN(TestProtocol)
#include "test_protocol.moc"
