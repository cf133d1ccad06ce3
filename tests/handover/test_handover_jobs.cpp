// A sibling program asks for the port while a KVdesk job waits for the controller: the job stops and says,
// once, that the port went to the other program and the job did not finish. The port button's close never
// says so: it follows the wait under way (a zero-point write whose echo came in time has succeeded).
#include "kvdeskwindow.h"

#include "core/addedtexts.h"
#include "extdial.h"
#include "fakecontroller.h"
#include "jobstarts.h"
#include "memo.h"
#include "waitclicks.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

enum class Job { ZeroRead, ZeroWrite, ConnectionCheck, AssemblyCheck, ErrorRead, IdChange, Dial };

} // namespace

class TestHandoverJobs : public QObject {
    Q_OBJECT

  private slots:
    void portGoesToASiblingDuringAJob_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<bool>("sibling"); // else the port button closes the port
        QTest::addColumn<QString>("told"); // "box", "memo" or "" (nothing)
        QTest::newRow("zero-point read") << int(Job::ZeroRead) << true << "box";
        QTest::newRow("zero-point write") << int(Job::ZeroWrite) << true << "box";
        QTest::newRow("zero-point write, port button") << int(Job::ZeroWrite) << false << "";
        QTest::newRow("connection check") << int(Job::ConnectionCheck) << true << "memo";
        QTest::newRow("connection check, port button") << int(Job::ConnectionCheck) << false << "";
        QTest::newRow("assembly check") << int(Job::AssemblyCheck) << true << "memo";
        QTest::newRow("error read") << int(Job::ErrorRead) << true << "memo";
        QTest::newRow("ID change") << int(Job::IdChange) << true << "memo";
        QTest::newRow("dial") << int(Job::Dial) << true << "memo";
    }
    void portGoesToASiblingDuringAJob() {
        QFETCH(int, job);
        QFETCH(bool, sibling);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        kv::ScriptedDialogs dialogs;
        kv::FakeController sim;
        for (int id = 0; id < 4; ++id)
            sim.modules[id] = {};
        KvdeskWindow w(dialogs, dir.path());
        w.show();
        QVERIFY(rig::connectToFake(w, sim, dialogs, [&] { return w.diagPage->BtErrRead->isEnabled(); }));
        DiagPage &diag = *w.diagPage;
        ZeroPointPage &zero = *w.zeroPage;

        std::function<bool()> waiting;
        std::function<void()> start;
        switch (Job(job)) {
        case Job::ZeroRead:
            sim.replyDelayMs = 300;
            waiting = [&] { return sim.commandCount(kv::CmdReadZeroPoints) > 0; };
            start = [&] { QTest::mouseClick(zero.BtZpRead, Qt::LeftButton); };
            break;
        case Job::ZeroWrite:
            QTest::mouseClick(zero.BtSetDefault, Qt::LeftButton);
            sim.replyDelayMs = 300;
            waiting = [&] { return sim.commandCount(kv::CmdWriteZeroPoints) > 0; };
            start = [&] { QTest::mouseClick(zero.BtZpWrite, Qt::LeftButton); };
            break;
        case Job::ConnectionCheck:
            std::tie(waiting, start) = rig::connectionCheck(w, sim);
            break;
        case Job::AssemblyCheck:
            std::tie(waiting, start) = rig::assemblyCheck(w, sim);
            break;
        case Job::ErrorRead:
            sim.replyDelayMs = 300;
            waiting = [&, asked = sim.commandCount(kv::CmdReadStatus)] {
                return sim.commandCount(kv::CmdReadStatus) > asked;
            };
            start = [&] { QTest::mouseClick(diag.BtErrRead, Qt::LeftButton); };
            break;
        case Job::IdChange: // no module answers to 9 yet: the check for a clash waits for it
            diag.CbVSM_ID->setCurrentIndex(1);
            diag.CbVSM_NEW_ID->setCurrentIndex(9);
            waiting = [&] { return rig::receivedBytes(sim, rig::readPositionFrame(9)); };
            start = [&] { QTest::mouseClick(diag.BtChangeID, Qt::LeftButton); };
            break;
        case Job::Dial: { // module 0 does not answer its bounds
            sim.modules[0].silent = true;
            const uint8_t bounds[] = {0x12, 0x01, 0x01};
            waiting = [&, frame = kv::ServoFrame(0xE0, bounds)] { return rig::receivedBytes(sim, frame); };
            start = [&] { diag.ID0_PosDial->setPosition(100); };
            break;
        }
        }
        rig::onceReceived(sim, waiting, 0, [&] {
            if (sibling)
                emit w.handover.releaseRequested();
            else
                QTest::mouseClick(w.PortOpenBt, Qt::LeftButton);
        });
        start();
        QVERIFY(QTest::qWaitFor([&] { return !w.ApdComPort1.isOpen(); }, 10000));
        QTest::qWait(400); // the checks' later ticks meet the closed port

        const QString said = kv::MsgQ(kv::Msg::HandedOverJob);
        if (sibling)
            QCOMPARE(dialogs.messages, told == "box" ? QStringList{said} : QStringList{});
        else
            QVERIFY(!dialogs.messages.contains(said));
        QCOMPARE(memo::plainText(w.Memo1).count(said), told == "memo" ? 1 : 0);
    }
};

QTEST_MAIN(TestHandoverJobs)
#include "test_handover_jobs.moc"
