// The paced image transfer: memory check, head, 64-byte blocks, XOR byte, and every way it can fail.
#include "linkfixture.h"

#include <QSignalSpy>
#include <QTimer>

using namespace kv;

namespace {
// Fills n bytes with i*13+5 cut to a byte (5, 18, 31, …, and 265 wraps to 9 at i = 20). Because
// the bytes vary, a dropped, repeated or shifted byte changes the hex comparison. An n of zero
// gives an empty vector.
std::vector<uint8_t> payload(int n) {
    std::vector<uint8_t> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[size_t(i)] = uint8_t(i * 13 + 5);
    return p;
}

// Bytes the controller received after the memory query frame (15 + 1 bytes).
std::vector<uint8_t> imageBytes(const FakeController &sim) {
    // This is a reference into the fake controller's log. With 16 bytes or fewer, nothing past the
    // query arrived, so an empty vector is returned instead of building an invalid range.
    const auto &r = sim.received();
    return r.size() <= 16 ? std::vector<uint8_t>{} : std::vector<uint8_t>(r.begin() + 16, r.end());
}
} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
  private slots:
    void completes_data();
    void completes();
    void failures_data();
    void failures();
    void actionEditorProgress();
    void beginDownload();
};

void TestTransfer::completes_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("acks");
    // The acknowledgement counts fit one for the head, one per full 64 bytes of payload and one
    // for the XOR byte. So 7 and 37 bytes give 1+0+1 = 2, 64 and 67 give 1+1+1 = 3, and 1000 =
    // 15×64+40 gives 1+15+1 = 17.
    QTest::newRow("empty action") << 2 << 7 << 2;
    QTest::newRow("motion, 2 modules, 1 scene") << 1 << 37 << 2;
    QTest::newRow("exactly 64") << 2 << 64 << 3;
    QTest::newRow("67: block, 3 bytes, XOR") << 2 << 67 << 3;
    QTest::newRow("several blocks") << 1 << 1000 << 17;
}

void TestTransfer::completes() {
    QFETCH(int, command);
    QFETCH(int, length);
    QFETCH(int, acks);
    Rig r;
    QVERIFY(r.ok());
    const auto p = payload(length);
    const auto image = FakeController::frame(uint8_t(command), 3, p);
    const TransferOutcome o = r.link->SendImage(image);
    QCOMPARE(int(o.result), int(TransferResult::Ok));
    QCOMPARE(r.sim.acksSent(), acks);
    QCOMPARE(r.sim.downloads.size(), size_t(1));
    QCOMPARE(toHex(r.sim.downloads[0].payload), toHex(p));
    QVERIFY(r.sim.downloads[0].checksumOk);
    // The memory query carries the image's platform and kind.
    QCOMPARE(toHex({r.sim.received().begin(), r.sim.received().begin() + 16}),
             toHex(FakeController::frame(CmdQueryMemory, 3, {uint8_t(command)})));
    // Everything after the 16-byte query must match the frame byte for byte, so pacing adds
    // nothing between blocks.
    QCOMPARE(toHex(imageBytes(r.sim)), toHex(image));
    const ControllerState fresh;
    // Command 1 draws on the motion budget and any other command on the action budget. The
    // expected value starts from a default ControllerState, so it holds only while the fake
    // controller starts from those same defaults.
    const int32_t before = command == 1 ? fresh.MotionFreeMem : fresh.ActionFreeMem;
    QCOMPARE(o.freeMemory, before - length);
    QCOMPARE(command == 1 ? r.link->state.MotionFreeMem : r.link->state.ActionFreeMem, before - length);
}

// A 67-byte action: acknowledgements 0 (head), 1 (after byte 64) and 2 (XOR byte).
void TestTransfer::failures_data() {
    QTest::addColumn<int>("free");
    QTest::addColumn<int>("ackFault");
    QTest::addColumn<int>("ackDelay");  // -1 missing
    QTest::addColumn<QString>("other"); // "", "silent", "noQuery", "hangUp"
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("imageSent"); // image bytes that reached the controller
    // Free memory equal to the payload length is enough. One byte less is refused before any image
    // byte goes out, and the outcome carries the controller's 66.
    QTest::newRow("free equals L") << 67 << -1 << -1 << "" << int(TransferResult::Ok) << 82;
    QTest::newRow("free L-1") << 66 << -1 << -1 << "" << int(TransferResult::NotEnoughMemory) << 0;
    QTest::newRow("no memory answer") << 8192 << -1 << -1 << "noQuery" << int(TransferResult::NoAnswer) << 0;
    QTest::newRow("silent controller") << 8192 << -1 << -1 << "silent" << int(TransferResult::NoAnswer) << 0;
    // The sent counts split the 82-byte frame: a 14-byte head, then 64 data bytes up to the first
    // block acknowledgement (14+64 = 78), then the last 3 data bytes and the XOR byte (78+4 = 82).
    QTest::newRow("head not acknowledged") << 8192 << 0 << -1 << "" << int(TransferResult::HeadTimeout) << 14;
    QTest::newRow("block 1 not acknowledged")
        << 8192 << 1 << -1 << "" << int(TransferResult::DataTimeout) << 78;
    // A block acknowledgement 700 ms late counts as missing, while one 150 ms late is still
    // accepted. failures also requires a data timeout to report at least 495 ms elapsed.
    QTest::newRow("block 1 acknowledged late")
        << 8192 << 1 << 700 << "" << int(TransferResult::DataTimeout) << 78;
    QTest::newRow("block 1 slow but in time") << 8192 << 1 << 150 << "" << int(TransferResult::Ok) << 82;
    QTest::newRow("XOR not acknowledged")
        << 8192 << 2 << -1 << "" << int(TransferResult::ChecksumTimeout) << 82;
    // The controller closes after 16 + 40 = 56 bytes, part way into the first block, so the link
    // must report PortClosed rather than a timeout.
    QTest::newRow("line closes mid-data")
        << 8192 << -1 << -1 << "hangUp" << int(TransferResult::PortClosed) << 40;
}

void TestTransfer::failures() {
    QFETCH(int, free);
    QFETCH(int, ackFault);
    QFETCH(int, ackDelay);
    QFETCH(QString, other);
    QFETCH(int, result);
    QFETCH(int, imageSent);
    Rig r;
    QVERIFY(r.ok());
    r.sim.actionFree = free;
    r.sim.ackFaultAt = ackFault;
    r.sim.ackFaultDelayMs = ackDelay;
    r.sim.silent = other == "silent";
    if (other == "noQuery")
        r.sim.silentCommands.insert(CmdQueryMemory);
    if (other == "hangUp")
        r.sim.hangUpAfterBytes = 16 + imageSent;
    QSignalSpy closed(r.port.get(), &SerialPort::PortClose);
    const auto image = FakeController::frame(CmdActionImage, 1, payload(67));
    const TransferOutcome o = r.link->SendImage(image);
    QCOMPARE(int(o.result), result);
    // Lets bytes still queued after SendImage returns reach the controller, so the count below
    // includes anything sent late.
    QTest::qWait(50);
    // After a hang-up the log ends wherever the line closed, so imageSent only sets the cut point
    // and is not compared.
    if (other != "hangUp")
        QCOMPARE(int(imageBytes(r.sim).size()), imageSent);
    if (o.result == TransferResult::DataTimeout)
        QVERIFY(o.elapsedMs >= 495);
    if (o.result == TransferResult::NotEnoughMemory)
        QCOMPARE(o.freeMemory, 66);
    if (o.result == TransferResult::Ok)
        QCOMPARE(o.freeMemory, free - 67);
    if (other == "hangUp") {
        // The link itself must close the port and emit PortClose exactly once.
        QVERIFY(!r.port->isOpen());
        QCOMPARE(closed.count(), 1);
    }
    // The free value stays lowered when the transfer fails after the check.
    if (o.result == TransferResult::HeadTimeout)
        QCOMPARE(r.link->state.ActionFreeMem, free - 67);
}

void TestTransfer::actionEditorProgress() {
    Rig r(LinkPolicy::actionEditor(), SerialPort::Settings::actionEditor());
    QVERIFY(r.ok());
    r.sim.actionFree = 100;
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    const auto image = FakeController::frame(CmdActionImage, 1, payload(67));
    const TransferOutcome o =
        r.link->SendImage(image, true, [&](uint32_t j, uint32_t n) { calls.emplace_back(j, n); });
    QCOMPARE(int(o.result), int(TransferResult::Ok));
    // 33 is the controller's 100 minus the 67-byte payload.
    QCOMPARE(o.freeMemory, 33);
    QCOMPARE(r.link->state.ActionFreeMem, ControllerState{}.ActionFreeMem); // the editor keeps none
    QCOMPARE(calls.size(), size_t(67));
    QCOMPARE(uint64_t(100) * calls.back().first / calls.back().second, uint64_t(98));
    QCOMPARE(toHex(imageBytes(r.sim)), toHex(image));
}

void TestTransfer::beginDownload() {
    Rig r;
    QVERIFY(r.ok());
    QVERIFY(r.link->BeginDownload(2));
    // BeginDownload(2) must write exactly these 16 bytes; with the controller silent, the same
    // call returns false.
    QCOMPARE(toHex(r.sim.received()), QByteArray("FF FF AA 55 AA 55 37 BA 1F 01 00 00 00 01 02 02"));
    r.sim.silent = true;
    QVERIFY(!r.link->BeginDownload(1));
}

// The GUI-less main provides the event loop that QSignalSpy and QTest::qWait need, without a
// display.
QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
