// The program's process running late, as on a loaded machine: the fake controller shares the process, so
// it answers late too. A wait must not take that for a controller that failed to answer, nor the fake a
// pause of the process for a pause on the line; deliberate silences and delays keep their real time.
#include "link/inprocesspeer.h"
#include "linkfixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace kv;

namespace {

// Arranges for the thread to sleep, without events, for ms: once the fake controller has taken the next
// request (atMs 0), or atMs from now.
void stallAt(FakeController &sim, int atMs, int ms) {
    const auto sleep = [ms] { QThread::msleep(unsigned(ms)); };
    if (atMs > 0) {
        QTimer::singleShot(atMs, &sim, sleep);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&sim, &FakeController::bytesReceived, &sim, [once, sleep] {
        QObject::disconnect(*once);
        sleep();
    });
}

std::vector<uint8_t> payload(int n) {
    std::vector<uint8_t> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[size_t(i)] = uint8_t(i * 13 + 5);
    return p;
}

} // namespace

class TestLateProcess : public QObject {
    Q_OBJECT
  private slots:
    // The process sleeps past the wait's time limit while the answer is on its way: the answer counts.
    // A controller that owes nothing still ends the wait, however late the process ran.
    void waitsForWhatIsOwed_data() {
        QTest::addColumn<QString>("exchange"); // "command": version query; "module": position read
        // "", "silent", "slow" (answers within the time limit), "late" (answers after it)
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("stallAtMs");
        QTest::addColumn<int>("stallMs");
        QTest::addColumn<bool>("answered");
        QTest::newRow("command, late from the start") << "command"
                                                      << "" << 0 << 700 << true;
        QTest::newRow("command, late while the reply is held back") << "command"
                                                                    << "slow" << 50 << 700 << true;
        QTest::newRow("module, late from the start") << "module"
                                                     << "" << 0 << 300 << true;
        QTest::newRow("silent controller") << "command"
                                           << "silent" << 0 << 700 << false;
        QTest::newRow("reply after the time limit") << "command"
                                                    << "late" << 50 << 700 << false;
        QTest::newRow("silent module") << "module"
                                       << "silent" << 0 << 300 << false;
    }
    void waitsForWhatIsOwed() {
        QFETCH(QString, exchange);
        QFETCH(QString, fault);
        QFETCH(int, stallAtMs);
        QFETCH(int, stallMs);
        QFETCH(bool, answered);
        Rig r;
        QVERIFY(r.ok());
        r.sim.modules[5].position = 99;
        const bool module = exchange == "module";
        if (module) {
            r.link->SetDirectMode(true);
            r.sim.modules[5].silent = fault == "silent";
        } else {
            r.sim.silent = fault == "silent";
            r.sim.replyDelayMs = fault == "slow" ? 300 : fault == "late" ? 600 : 0;
        }
        stallAt(r.sim, stallAtMs, stallMs);
        QElapsedTimer t;
        t.start();
        if (module) {
            QCOMPARE(r.link->ServoReadPosition(5), answered ? 99 : ServoSilent);
        } else {
            uint8_t v[2] = {1, 0};
            QCOMPARE(r.link->ControllerCommand(CmdReadVersion, 1, 1, v), answered);
            if (answered)
                QCOMPARE(v[0], uint8_t(12));
        }
        QVERIFY2(t.elapsed() < InProcessPeer::OwedLimitMs, qPrintable(QString::number(t.elapsed())));
    }

    // The process sleeps for more than the pause after which the controller gives up a request, between
    // two blocks of an image: the line was never quiet that long, so the image arrives whole.
    void lateProcessIsNoPauseOnTheLine() {
        Rig r;
        QVERIFY(r.ok());
        const auto image = FakeController::frame(CmdActionImage, 1, payload(200));
        const TransferOutcome o = r.link->SendImage(image, false, [](uint32_t j, uint32_t) {
            if (j == 64) // the first block is acknowledged, the second not yet sent
                QThread::msleep(1100);
        });
        QCOMPARE(int(o.result), int(TransferResult::Ok));
        QCOMPARE(r.sim.downloads.size(), size_t(1));
        QVERIFY(r.sim.downloads[0].checksumOk);
    }
};

QTEST_GUILESS_MAIN(TestLateProcess)
#include "test_lateprocess.moc"
