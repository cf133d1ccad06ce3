// "포트닫기" while a job keeps the link busy, in both programs: one click closes the port as soon as the
// exchange under way has had its answer or its time, the job stops as on a closed port, nothing is
// blamed on the controller, and the button goes on following the port.
#include "../kvdesk_download/fixtures.h"
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "fakecontroller.h"
#include "jobstarts.h"
#include "toldtexts.h"
#include "waitclicks.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

enum class Job {
    ConnectionCheck,
    AssemblyCheck,
    MotionDownload,
    ActionDownloadHead,
    ZeroPointRead,
    Download
};

} // namespace

class TestPortClose : public QObject {
    Q_OBJECT

  private slots:
    void closeClickDuringAJob_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("clicks");
        QTest::newRow("KVdesk, connection check, 12 of 16 modules missing") << int(Job::ConnectionCheck) << 1;
        QTest::newRow("KVdesk, assembly check, module 0 missing") << int(Job::AssemblyCheck) << 1;
        QTest::newRow("KVdesk, motion download mid-transfer") << int(Job::MotionDownload) << 1;
        QTest::newRow("KVdesk, action download, double click") << int(Job::ActionDownloadHead) << 2;
        QTest::newRow("KVdesk, zero-point read") << int(Job::ZeroPointRead) << 1;
        QTest::newRow("Velmora, download mid-transfer") << int(Job::Download) << 1;
        QTest::newRow("Velmora, download, double click") << int(Job::Download) << 2;
    }
    void closeClickDuringAJob() {
        QFETCH(int, job);
        QFETCH(int, clicks);
        const Job j = Job(job);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        kv::ScriptedDialogs dialogs;
        kv::FakeController sim;
        for (int id = 0; id < 4; ++id)
            sim.modules[id] = {};

        std::unique_ptr<KvdeskWindow> kvdesk;
        std::unique_ptr<VelmoraWindow> velmora;
        QPushButton *button = nullptr;
        QStatusBar *statusBar = nullptr;
        kv::SerialPort *port = nullptr;
        const uint8_t *state = nullptr;
        if (j == Job::Download) {
            velmora = std::make_unique<VelmoraWindow>(dialogs, dir.path());
            velmora->show();
            button = velmora->PortOpenBt, statusBar = velmora->StatusBar1;
            port = &velmora->ApdComPort1, state = &velmora->PortOpenState;
            QVERIFY(sim.start());
            velmora->ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(velmora->PortConnected == 1);
        } else {
            kvdesk = std::make_unique<KvdeskWindow>(dialogs, dir.path());
            kvdesk->show();
            button = kvdesk->PortOpenBt, statusBar = kvdesk->StatusBar1;
            port = &kvdesk->ApdComPort1, state = &kvdesk->st.PortOpenState;
            QVERIFY(rig::connectToFake(*kvdesk, sim, dialogs,
                                       [&] { return kvdesk->diagPage->BtErrRead->isEnabled(); }));
        }
        const auto inStep = [&] { return (*state == 1) == port->isOpen(); };
        const int versionQueries = sim.commandCount(kv::CmdReadVersion);
        dialogs.messages.clear();

        // Each job is started, and the click queued for a moment when the program waits for an answer.
        std::function<bool()> waiting;
        std::function<void()> start;
        switch (j) {
        case Job::ConnectionCheck:
            std::tie(waiting, start) = rig::connectionCheck(*kvdesk, sim);
            break;
        case Job::AssemblyCheck:
            std::tie(waiting, start) = rig::assemblyCheck(*kvdesk, sim);
            break;
        case Job::MotionDownload:
        case Job::ActionDownloadHead: {
            const bool motion = j == Job::MotionDownload;
            DownloadPage &page = *kvdesk->downloadPage;
            page.RadioGroup1->setItemIndex(motion ? 0 : 1);
            const QString file = dir.filePath(motion ? "m.kvm" : "a.kva");
            page.AddDroppedFiles(
                {fx::write(file, motion ? fx::motionLine(1, 16, 20) : fx::actionLine(1, 1))});
            if (motion)
                sim.ackDelayUs = 40000; // every block waits for its acknowledgement
            else
                sim.ackFaultAt = 0, sim.ackFaultDelayMs = 400; // the head's comes late
            waiting = [&, motion] { return rig::imageHeadReceived(sim, motion ? 1 : 2); };
            start = [&] { QTest::mouseClick(page.DownloadBt, Qt::LeftButton); };
            break;
        }
        case Job::ZeroPointRead:
            sim.replyDelayMs = 300;
            waiting = [&] { return sim.commandCount(kv::CmdReadZeroPoints) > 0; };
            start = [&] { QTest::mouseClick(kvdesk->zeroPage->BtZpRead, Qt::LeftButton); };
            break;
        case Job::Download:
            dialogs.files.push_back(fx::write(dir.filePath("big.kva"), fx::actionLine(1, 60)));
            sim.ackDelayUs = 40000;
            waiting = [&] { return rig::imageHeadReceived(sim, 2); };
            start = [&] { QTest::mouseClick(velmora->DownloadSbtn, Qt::LeftButton); };
            break;
        }
        const auto clicked = rig::portClicksOnceReceived(sim, waiting, button, statusBar, inStep, clicks, 20);
        start();

        QVERIFY(QTest::qWaitFor([&] { return !port->isOpen(); }, 10000));
        QTest::qWait(300); // the job's later ticks, if any, meet the closed port
        QCOMPARE(clicked->told.size(), clicks);
        QCOMPARE(clicked->outOfStep, 0);
        QVERIFY(inStep());
        QCOMPARE(button->text(), u("포트열기"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), versionQueries); // not opened again
        const bool download = j == Job::MotionDownload || j == Job::ActionDownloadHead || j == Job::Download;
        if (download) {
            QCOMPARE(sim.downloads.size(), size_t(0)); // cut short
            QCOMPARE(statusBar->currentMessage(), rig::closedInDownloadText());
            // Download follows the port, however the download ended.
            const QWidget *downloadButton =
                velmora ? static_cast<QWidget *>(velmora->DownloadSbtn) : kvdesk->downloadPage->DownloadBt;
            QVERIFY(!downloadButton->isEnabled());
        }
        if (j == Job::ConnectionCheck)
            QVERIFY(kvdesk->st.MissingCount < 12); // the modules after the close are not counted missing
        if (kvdesk)
            QVERIFY(kvdesk->ComPortBox->isEnabled());

        // The next click opens the port again, once the controller has given up the image cut short.
        if (download)
            QTest::qWait(1100);
        sim.clearReceived();
        qsizetype messagesWhenIdentified = -1;
        rig::onceReceived(
            sim, [&] { return rig::commandReceived(sim, kv::CmdReadVersion); }, 0,
            [&] { messagesWhenIdentified = dialogs.messages.size(); });
        if (j == Job::AssemblyCheck)
            QVERIFY(tickDueWhileOpening(kvdesk->diagPage->Timer1));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(port->isOpen());
        QVERIFY(inStep());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), versionQueries + 1);
        if (j == Job::AssemblyCheck) {
            // The identification comes first; the paused check then resumes with module 0 and finds it
            // missing.
            QVERIFY(QTest::qWaitFor([&] { return !dialogs.messages.isEmpty(); }, 10000));
            QCOMPARE(dialogs.messages, QStringList{u("vSM[ 0 ]가 응답이 없습니다")});
            QCOMPARE(messagesWhenIdentified, 0);
            const auto &got = sim.received();
            const std::vector<uint8_t> module0 = rig::readPositionFrame(0);
            const uint8_t one[1] = {1};
            const std::vector<uint8_t> versionQuery = kv::ControllerFrame(kv::CmdReadVersion, 1, one);
            const auto version =
                std::search(got.begin(), got.end(), versionQuery.begin(), versionQuery.end());
            const auto read = std::search(got.begin(), got.end(), module0.begin(), module0.end());
            QVERIFY(version != got.end() && read != got.end());
            QVERIFY2(version < read, "a module was read before the identification");
        }
    }

  private:
    // Returns once the timer's next tick falls due a few milliseconds from now, within the opening that
    // a click starts (it sleeps 15 ms before the port opens): a tick that did not wait for the
    // identification would then run inside it. Sleeps without events, so the timer cannot fire meanwhile.
    static bool tickDueWhileOpening(QTimer *timer) {
        for (int tries = 0; tries < 100 && timer->isActive(); ++tries) {
            const int left = timer->remainingTime();
            if (left >= 9 && left <= 14)
                return true;
            if (left > 14)
                QThread::msleep(unsigned(left - 12));
            else
                QTest::qWait(left + 2); // let this tick go; the next is a whole interval away
        }
        return false;
    }
};

QTEST_MAIN(TestPortClose)
#include "test_port_close.moc"
