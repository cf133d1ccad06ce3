// "포트닫기" while a job keeps the link busy, in both programs: one click closes the port as soon as the
// exchange under way has had its answer or its time, the job stops as on a closed port, nothing is
// blamed on the controller, and the button goes on following the port.
#include "../kvdesk_download/fixtures.h"
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "fakecontroller.h"
#include "waitclicks.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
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

// A read-position frame for one module: FF, A0+id, 00, checksum.
std::vector<uint8_t> readFrame(int id) {
    const uint8_t d1 = uint8_t(0xA0 + id);
    return {0xFF, d1, 0x00, uint8_t(d1 & 0x7F)};
}

} // namespace

class TestPortClose : public QObject {
    Q_OBJECT

  private slots:
    void closeClickDuringAJob_data() {
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("clicks");
        QTest::newRow("KVdesk, connection check, 12 of 16 modules missing") << int(Job::ConnectionCheck) << 1;
        QTest::newRow("KVdesk, assembly check") << int(Job::AssemblyCheck) << 1;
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
        case Job::ConnectionCheck: {
            DiagPage &page = *kvdesk->diagPage;
            for (int id = 0; id <= 30; ++id)
                page.IdCheckBoxes[id]->setChecked(id < 16);
            waiting = [&] { return rig::receivedBytes(sim, readFrame(9)); }; // missing: a 100 ms wait
            start = [&] { QTest::mouseClick(page.BtStep1, Qt::LeftButton); };
            break;
        }
        case Job::AssemblyCheck:
            sim.moduleDelayMs = 60;
            waiting = [&] { return rig::receivedBytes(sim, readFrame(0)); };
            start = [&] { QTest::mouseClick(kvdesk->diagPage->BtStep2, Qt::LeftButton); };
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
        if (download)
            QCOMPARE(sim.downloads.size(), size_t(0)); // cut short
        if (j == Job::ConnectionCheck)
            QVERIFY(kvdesk->st.MissingCount < 12); // the modules after the close are not counted missing
        if (kvdesk)
            QVERIFY(kvdesk->ComPortBox->isEnabled());

        // The next click opens the port again, once the controller has given up the image cut short.
        if (download)
            QTest::qWait(1100);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(port->isOpen());
        QVERIFY(inStep());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), versionQueries + 1);
    }
};

QTEST_MAIN(TestPortClose)
#include "test_port_close.moc"
