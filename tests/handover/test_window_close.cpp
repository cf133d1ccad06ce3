// Closing the main window while a job runs, in both programs: the program's event loop ends soon after,
// no message box comes up, and the INI is written with the port the box showed.
#include "../kvdesk_download/fixtures.h"
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "core/inifile.h"
#include "ui/guard.h"
#include "ui/programfiles.h"

#include "controls.h"
#include "extdial.h"
#include "fakecontroller.h"
#include "jobstarts.h"
#include "waitclicks.h"
#include "windowrig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <ctime>
#include <fstream>
#include <memory>

namespace {

// Message boxes as the user meets them: a real modal box, which the user answers with OK a moment later.
// Questions are real boxes too, answered from the queue once answerAfterMs have passed.
class ModalDialogs : public kv::ScriptedDialogs {
  public:
    int answerAfterMs = 100;
    void showMessage(const QString &text) override {
        messages << text;
        QMessageBox box(QMessageBox::Information, QStringLiteral("box"), text, QMessageBox::Ok, parent());
        QTimer::singleShot(100, &box, &QMessageBox::accept);
        box.exec();
    }
    Answer ask(const QString &text, bool withCancel) override {
        const Answer answer = ScriptedDialogs::ask(text, withCancel);
        QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, parent());
        QTimer::singleShot(answerAfterMs, &box, &QMessageBox::accept);
        box.exec();
        return answer;
    }
};

enum class Job {
    OpenHandover, // the siblings are asked to release the port
    OpenIdentification,
    OpenSerialNumber, // the controller tool's identification asks for it after the version
    Scan,
    ConnectionCheck,
    AssemblyCheck,
    ErrorRead,
    Dial,
    ZeroPointRead,
    ZeroPointWrite,
    RemoteKey,
    MotionDownload,
    ActionDownload,
};

// The longest single exchange wait, plus what a close may wait for the line: a bound on the time the
// program waits after the close. A loaded machine stretches the time the program runs and the time it is
// queued for a CPU, so neither counts here.
constexpr int ExitBoundMs = kv::ControllerLink::ReplyTimeoutMs + kv::SerialPort::CloseWaitLimitMs;
// The CPU time the program may spend after the close: ending the job, closing the port and writing the INI
// take a few milliseconds (tens under the sanitizers). Load does not stretch it, so a program that spins
// where it should wait fails here however long it waits in all.
constexpr int ExitCpuBoundMs = 250;

// The calling thread's time on a CPU and queued for one, in ms.
struct ThreadTimes {
    qint64 cpuMs = 0;
    qint64 queuedMs = 0; // 0 where the kernel does not tell it (that time then counts as waiting)
};
ThreadTimes threadTimes() {
    ThreadTimes t;
    timespec cpu{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        t.cpuMs = qint64(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
    std::ifstream f("/proc/thread-self/schedstat");
    long long onCpu = 0, queued = 0;
    if (f >> onCpu >> queued)
        t.queuedMs = queued / 1000000;
    return t;
}
// A loop still running this long after the window closed never ends by itself.
constexpr int WatchdogMs = 15000;
// Bounds the job's run up to the close, which a loaded machine can make long.
constexpr int CloseLimitMs = 120000;

} // namespace

class TestWindowClose : public QObject {
    Q_OBJECT

  private slots:
    void closingTheWindowEndsTheProgram_data() {
        QTest::addColumn<bool>("velmora");
        QTest::addColumn<int>("job");
        const std::pair<const char *, Job> kvdesk[] = {
            {"open, hand-over", Job::OpenHandover},
            {"open, identification", Job::OpenIdentification},
            {"open, serial number", Job::OpenSerialNumber},
            {"scan", Job::Scan},
            {"connection check", Job::ConnectionCheck},
            {"assembly check", Job::AssemblyCheck},
            {"error read", Job::ErrorRead},
            {"dial", Job::Dial},
            {"zero-point read", Job::ZeroPointRead},
            {"zero-point write", Job::ZeroPointWrite},
            {"remote key", Job::RemoteKey},
            {"motion download", Job::MotionDownload},
            {"action download, 2000 statements", Job::ActionDownload},
        };
        for (const auto &[name, job] : kvdesk)
            QTest::newRow(qPrintable(QStringLiteral("KVdesk, ") + name)) << false << int(job);
        const std::pair<const char *, Job> velmora[] = {
            {"open, hand-over", Job::OpenHandover},
            {"open, ping", Job::OpenIdentification},
            {"scan", Job::Scan},
            {"download, 1000 statements", Job::ActionDownload},
        };
        for (const auto &[name, job] : velmora)
            QTest::newRow(qPrintable(QStringLiteral("Velmora, ") + name)) << true << int(job);
    }
    void closingTheWindowEndsTheProgram() {
        QFETCH(bool, velmora);
        QFETCH(int, job);
        const Job j = Job(job);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModalDialogs dialogs;
        kv::FakeController sim, second; // second: the port a scan would try next
        for (int id = 0; id < 4; ++id)
            sim.modules[id] = {};
        sim.actionFree = sim.actionSize = 65536; // room for the longest action
        std::unique_ptr<rig::SlowSibling> sibling;

        std::unique_ptr<KvdeskWindow> kvdesk;
        std::unique_ptr<VelmoraWindow> editor;
        QMainWindow *window = nullptr;
        QPushButton *portButton = nullptr, *scanButton = nullptr;
        QComboBox *portBox = nullptr;
        kv::SerialPort *port = nullptr;
        if (velmora) {
            editor = std::make_unique<VelmoraWindow>(dialogs, dir.path());
            window = editor.get(), portButton = editor->PortOpenBt, scanButton = editor->BtPortScan;
            portBox = editor->ComPortBox, port = &editor->ApdComPort1;
        } else {
            kvdesk = std::make_unique<KvdeskWindow>(dialogs, dir.path());
            window = kvdesk.get(), portButton = kvdesk->PortOpenBt, scanButton = kvdesk->BtPortScan;
            portBox = kvdesk->ComPortBox, port = &kvdesk->ApdComPort1;
        }
        window->show();
        QVERIFY(sim.start());
        portBox->setEditText(QString::fromStdString(sim.portPath()));

        const bool opens = j == Job::OpenHandover || j == Job::OpenIdentification ||
                           j == Job::OpenSerialNumber || j == Job::Scan;
        if (!opens) {
            QTest::mouseClick(portButton, Qt::LeftButton);
            QVERIFY(port->isOpen());
            if (kvdesk)
                QVERIFY(QTest::qWaitFor([&] { return kvdesk->diagPage->BtErrRead->isEnabled(); }, 10000));
            sim.clearReceived();
            dialogs.messages.clear();
        }

        // Each job is started inside the event loop; the window is closed once it waits for an answer.
        std::function<bool()> waiting;
        std::function<void()> start;
        switch (j) {
        case Job::OpenHandover:
            sibling = std::make_unique<rig::SlowSibling>();
            QVERIFY(sibling->listening());
            start = [&] { QTest::mouseClick(portButton, Qt::LeftButton); };
            break;
        case Job::OpenIdentification:
            sim.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdReadVersion); };
            start = [&] { QTest::mouseClick(portButton, Qt::LeftButton); };
            break;
        case Job::OpenSerialNumber:
            sim.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdReadSerial); };
            start = [&] { QTest::mouseClick(portButton, Qt::LeftButton); };
            break;
        case Job::Scan: {
            QVERIFY(second.start());
            const std::vector<std::string> ports{sim.portPath(), second.portPath()};
            if (kvdesk)
                kvdesk->portLister = [ports](bool) { return ports; };
            else
                editor->portLister = [ports](bool) { return ports; };
            // Velmora lists the ports sorted: either may be tried first.
            sim.replyDelayMs = second.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdReadVersion); };
            start = [&] { QTest::mouseClick(scanButton, Qt::LeftButton); };
            break;
        }
        case Job::ConnectionCheck:
            std::tie(waiting, start) = rig::connectionCheck(*kvdesk, sim);
            break;
        case Job::AssemblyCheck:
            std::tie(waiting, start) = rig::assemblyCheck(*kvdesk, sim);
            break;
        case Job::ErrorRead:
            sim.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdReadStatus); };
            start = [&] { QTest::mouseClick(kvdesk->diagPage->BtErrRead, Qt::LeftButton); };
            break;
        case Job::Dial:
            sim.moduleDelayMs = 60;
            waiting = [&] { return rig::receivedBytes(sim, {0xFF, 0xE0, 0x12, 0x01, 0x01}); }; // its bounds
            start = [&] { kvdesk->diagPage->ID0_PosDial->setPosition(100); };
            break;
        case Job::ZeroPointRead:
            sim.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdReadZeroPoints); };
            start = [&] { QTest::mouseClick(kvdesk->zeroPage->BtZpRead, Qt::LeftButton); };
            break;
        case Job::ZeroPointWrite:
            QTest::mouseClick(kvdesk->zeroPage->BtSetDefault, Qt::LeftButton);
            sim.replyDelayMs = 300;
            waiting = [&] { return rig::commandReceived(sim, kv::CmdWriteZeroPoints); };
            start = [&] { QTest::mouseClick(kvdesk->zeroPage->BtZpWrite, Qt::LeftButton); };
            break;
        case Job::RemoteKey:
            kvdesk->link.DirectMode = 1; // the key leaves direct mode first, and waits for that
            waiting = [&] {
                return rig::receivedBytes(sim,
                                          {kv::LeaveDirectModeFrame.begin(), kv::LeaveDirectModeFrame.end()});
            };
            start = [&] { QTest::mouseClick(rig::find<QPushButton>(window, "IrBtn_A"), Qt::LeftButton); };
            break;
        case Job::MotionDownload:
        case Job::ActionDownload: {
            const bool motion = j == Job::MotionDownload;
            sim.ackDelayUs = 40000; // every block waits for its acknowledgement
            waiting = [&, motion] { return rig::imageHeadReceived(sim, motion ? 1 : 2); };
            if (editor) {
                dialogs.files.push_back(fx::write(dir.filePath("big.kva"), fx::actionLine(1, 1000)));
                start = [&] { QTest::mouseClick(editor->DownloadSbtn, Qt::LeftButton); };
                break;
            }
            DownloadPage &page = *kvdesk->downloadPage;
            page.RadioGroup1->setItemIndex(motion ? 0 : 1);
            const QString file = dir.filePath(motion ? "m.kvm" : "a.kva");
            page.AddDroppedFiles(
                {fx::write(file, motion ? fx::motionLine(1, 16, 200) : fx::actionLine(1, 2000))});
            start = [&] { QTest::mouseClick(page.DownloadBt, Qt::LeftButton); };
            break;
        }
        }

        QElapsedTimer sinceClose;
        ThreadTimes atClose;
        QString portShown;
        auto closeWindow = [&] {
            if (sinceClose.isValid())
                return;
            portShown = portBox->currentText();
            sinceClose.start();
            atClose = threadTimes();
            window->close();
        };
        if (waiting)
            rig::onceReceived(sim, waiting, 20, closeWindow);
        else
            QTimer::singleShot(100, window, closeWindow); // within the hand-over's wait for the sibling
        if (j == Job::Scan)
            rig::onceReceived(
                second, [&] { return rig::commandReceived(second, kv::CmdReadVersion); }, 20, closeWindow);
        QTimer::singleShot(0, window, start);
        const bool ended = loopEnds(&sinceClose);
        const qint64 took = sinceClose.isValid() ? sinceClose.elapsed() : -1;
        const ThreadTimes atEnd = threadTimes();
        const qint64 cpu = atEnd.cpuMs - atClose.cpuMs;
        const qint64 waited = took - cpu - (atEnd.queuedMs - atClose.queuedMs);

        QVERIFY2(took >= 0, "the job never waited");
        QVERIFY2(ended, "the event loop did not end");
        const QString times =
            QStringLiteral("ended %1 ms after the close, %2 ms of it on the CPU and %3 ms waiting")
                .arg(took)
                .arg(cpu)
                .arg(waited);
        QVERIFY2(waited < ExitBoundMs, qPrintable(times));
        QVERIFY2(cpu < ExitCpuBoundMs, qPrintable(times));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QVERIFY(!port->isOpen());
        const kv::IniFile ini(QFile::encodeName(kv::programIniPath(dir.path())).toStdString());
        QCOMPARE(QString::fromStdString(ini.readString("RS-232", "COM Port", "")), portShown);
        if (opens) // nothing is opened after the close: a scan stops at the port it tried first
            QVERIFY(sim.received().empty() || second.received().empty());
        if (j == Job::OpenHandover)
            QVERIFY(sim.received().empty());
        if (j == Job::MotionDownload || j == Job::ActionDownload)
            QCOMPARE(sim.downloads.size(), size_t(0));                        // cut short
        if (kvdesk && (j == Job::MotionDownload || j == Job::ActionDownload)) // what it held is let go
            QCOMPARE(fx::offControls(*kvdesk), QStringList{});
    }

    // A close during a download of a modified document asks about it; the user takes longer to answer than
    // the controller waits for the rest of an image. Yes saves and No drops the document, and the program
    // ends; Cancel keeps the window and the document. No message blames the controller for the pause.
    void closingDuringADownloadAsksAboutUnsavedChanges_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(kv::Dialogs::Yes);
        QTest::newRow("no") << int(kv::Dialogs::No);
        QTest::newRow("cancel") << int(kv::Dialogs::Cancel);
    }
    void closingDuringADownloadAsksAboutUnsavedChanges() {
        QFETCH(int, answer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ModalDialogs dialogs;
        dialogs.answerAfterMs = 1500; // past the controller's own pause limit of a second
        kv::FakeController sim;
        sim.actionFree = sim.actionSize = 65536;
        sim.ackDelayUs = 40000;
        VelmoraWindow w(dialogs, dir.path());
        kv::sActionInfo &doc = *w.ActionInfo; // an edited document with a file of its own
        doc.FilePath = QFile::encodeName(dir.path() + "/").toStdString();
        doc.FileName = "lesson.kva";
        doc.ActionName = "Lesson";
        doc.Platform = 1;
        doc.Modified = true;
        const kv::sActionInfo before = doc;
        w.show();
        QVERIFY(sim.start());
        w.ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
        QTest::mouseClick(w.PortOpenBt, Qt::LeftButton);
        QVERIFY(w.ApdComPort1.isOpen());
        sim.clearReceived();
        dialogs.messages.clear();
        dialogs.files.push_back(fx::write(dir.filePath("big.kva"), fx::actionLine(1, 1000)));
        // The second answer ends a row whose first close was cancelled.
        dialogs.answers = {kv::Dialogs::Answer(answer), kv::Dialogs::No};

        bool closed = true, stayedOpen = false;
        rig::onceReceived(
            sim, [&] { return rig::imageHeadReceived(sim, 2); }, 20, [&] { closed = w.close(); });
        QTimer::singleShot(0, &w, [&] {
            QTest::mouseClick(w.DownloadSbtn, Qt::LeftButton); // returns when the download has ended
            if (closed)
                return;
            // Download follows the port the close has closed.
            stayedOpen =
                w.isVisible() && doc == before && !w.ApdComPort1.isOpen() && !w.DownloadSbtn->isEnabled();
            w.close();
        });
        QVERIFY2(loopEnds(), "the event loop did not end");

        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(sim.downloads.size(), size_t(0));
        QCOMPARE(dialogs.questions.size(), answer == kv::Dialogs::Cancel ? 2 : 1);
        QCOMPARE(closed, answer != kv::Dialogs::Cancel);
        QCOMPARE(stayedOpen, answer == kv::Dialogs::Cancel);
        QCOMPARE(QFile::exists(dir.filePath("lesson.kva")), answer == kv::Dialogs::Yes);
    }

    // The same at its core: the window closes inside a wait, and a box comes up when the wait is over.
    void aBoxAfterTheWindowClosedDoesNotKeepTheProgram() {
        ModalDialogs dialogs;
        QMainWindow window;
        dialogs.setParent(&window);
        window.show();
        QTimer::singleShot(0, &window, [&] {
            QEventLoop wait;
            QTimer::singleShot(50, &window, [&] {
                wait.quit();
                window.close();
            });
            wait.exec();
            dialogs.showMessage(QStringLiteral("late"));
        });
        QVERIFY2(loopEnds(), "the event loop did not end");
    }

  private:
    // Runs the application's event loop; false when it had to be ended from outside, still running
    // WatchdogMs after the window closed (closed, once started; without it, after the start).
    static bool loopEnds(const QElapsedTimer *closed = nullptr) {
        bool overran = false;
        QElapsedTimer started;
        started.start();
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [&] {
            const bool late = !closed             ? started.elapsed() > WatchdogMs
                              : closed->isValid() ? closed->elapsed() > WatchdogMs
                                                  : started.elapsed() > CloseLimitMs;
            if (late && !overran) {
                overran = true;
                QCoreApplication::exit(1);
            }
        });
        watchdog.start(50);
        QCoreApplication::exec();
        return !overran;
    }
};

// The programs' own application object, as their entry makes it.
int main(int argc, char **argv) {
    kv::KvApplication app(argc, argv);
    TestWindowClose test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_close.moc"
