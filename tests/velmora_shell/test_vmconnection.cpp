// Velmora's port button, ping, scan, release and the download of one action, through the fake controller.
#include "velmorawindow.h"

#include "controls.h"
#include "core/actionfile.h"
#include "core/codepage.h"
#include "core/inifile.h"
#include "fakecontroller.h"
#include "portboxrig.h"
#include "receiverig.h"
#include "ui/programfiles.h"
#include "waitclicks.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

QStringList logLines(const VelmoraWindow &w) {
    return w.FormVerbose->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestVmConnection : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;
    std::unique_ptr<QTemporaryDir> dir;

    std::unique_ptr<VelmoraWindow> window() { return std::make_unique<VelmoraWindow>(d, dir->path()); }

    // An action file of count statements on platform 1.
    QString actionFile(const char *name, uint32_t count) {
        kv::sActionInfo a;
        a.ActionName = "Walk";
        a.Platform = 1;
        a.LeadNumber = 1;
        a.StatementCount = count;
        for (uint32_t i = 0; i < count; ++i) {
            a.Statements[i].Number = i;
            a.Statements[i].Name = "s" + std::to_string(i);
            a.Statements[i].ExecKind = 3;
            a.Statements[i].ExecParam = {uint8_t(i), 100};
        }
        const QString path = dir->filePath(name);
        if (!kv::WriteActionFile(QFile::encodeName(path).toStdString(), a))
            return {};
        return path;
    }

    // Opens the fake's port from the button and waits for the ping to end.
    static bool connect(VelmoraWindow &w, kv::FakeController &sim) {
        if (!sim.isRunning() && !sim.start())
            return false;
        w.ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
        QTest::mouseClick(w.PortOpenBt, Qt::LeftButton);
        return w.ApdComPort1.isOpen() && w.PortConnected == 1;
    }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        d.messages.clear();
        d.folders.clear();
        d.files.clear();
    }

    // The port box shows the port it names: a usual device path whole (the one the settings remember
    // too), a longer one (a link under serial/by-id) by its end, while the port is free and while it is open.
    void portBoxShowsTheDevice() {
        QFile settings(kv::programIniPath(dir->path()));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[RS-232]\r\nCOM Port=/dev/ttyUSB1\r\n");
        settings.close();
        auto w = window();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(rig::portNameMisread(w->ComPortBox, "/dev/ttyUSB1"), QString());
        kv::FakeController sim;
        QVERIFY(sim.start());
        const auto open = [&w] { return w->ApdComPort1.isOpen(); };
        QCOMPARE(rig::portBoxMisreads(w->ComPortBox, w->PortOpenBt, dir->path(), sim, open).join("; "),
                 QString());
    }

    void openPingAndClose() {
        kv::FakeController sim;
        sim.directMode = true;
        auto w = window();
        QVERIFY(connect(*w, sim));
        const QString port = QString::fromStdString(sim.portPath());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 1);
        QVERIFY(!sim.directMode); // left before the ping
        QCOMPARE(w->PortOpenBt->text(), u("포트닫기"));
        QVERIFY(!w->BtPortScan->isEnabled());
        QVERIFY(w->DownloadSbtn->isEnabled());
        QVERIFY(w->FormVerbose->isHidden());
        QCOMPARE(logLines(*w), QStringList({port + " Try to connect...", port + " Connected."}));
        QVERIFY(d.messages.isEmpty());

        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(w->PortOpenState, uint8_t(0));
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->BtPortScan->isEnabled());
        QVERIFY(!w->DownloadSbtn->isEnabled());
        QCOMPARE(logLines(*w).last(), port + " Try to disconnect...");
    }

    void noAnswer() {
        kv::FakeController sim;
        sim.silent = true;
        auto w = window();
        QVERIFY(!connect(*w, sim));
        const QString port = QString::fromStdString(sim.portPath());
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(w->PortOpenState, uint8_t(0));
        QCOMPARE(w->PortConnected, uint8_t(0));
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 3);
        QCOMPARE(logLines(*w), QStringList({port + " Try to connect...", "No ack." + port + " Closing..."}));
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->FormVerbose->isHidden());
        // Download follows the port, which is closed again.
        QVERIFY(!w->DownloadSbtn->isEnabled());

        // The next click opens again.
        sim.silent = false;
        QVERIFY(connect(*w, sim));
    }

    void refusedOpeningRetriesOnNextClick() {
        auto w = window();
        w->ComPortBox->setEditText(dir->filePath("no-such-port"));
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages,
                 QStringList{u("%1 포트가 없습니다. 케이블이나 USB 어댑터가 꽂혀 있는지 확인한 다음 "
                               "포트를 다시 선택하세요.")
                                 .arg(dir->filePath("no-such-port"))});
        // Back to the closed state with the log still on screen: one click opens again.
        QCOMPARE(w->PortOpenState, uint8_t(0));
        QVERIFY(w->FormVerbose->isVisible());
        kv::FakeController sim;
        QVERIFY(connect(*w, sim));
    }

    // A device that is no terminal is said to be no serial port, not a port another program uses.
    void openingWhatIsNoSerialPort() {
        auto w = window();
        w->ComPortBox->setEditText("/dev/null");
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{u("/dev/null은(는) 직렬 포트가 아닙니다. 목록에서 포트를 고르거나 "
                                           "ttyUSB0 같은 포트 이름을 입력하세요.")});
        QCOMPARE(w->PortOpenState, uint8_t(0));
    }

    void releasedToSibling() {
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        // Asked by the title in the controller tool's list, not by Velmora's caption.
        kv::PortHandover sibling;
        sibling.askToRelease(kv::PortHandover::programsNamed({u("벨모라")}));
        QVERIFY(QTest::qWaitFor([&] { return !w->ApdComPort1.isOpen(); }, 5000));
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(!w->DownloadSbtn->isEnabled());
    }

    // Released to a sibling while the ping still waits: the port is closed, and so is the download button.
    void releasedDuringThePing() {
        kv::FakeController sim;
        sim.silent = true;
        QVERIFY(sim.start());
        auto w = window();
        kv::PortHandover sibling;
        QTimer::singleShot(200, &sibling,
                           [&] { sibling.askToRelease({kv::PortHandover::Program::ActionEditor}); });
        w->ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QVERIFY(!w->ApdComPort1.isOpen());
        QVERIFY(sim.commandCount(kv::CmdReadVersion) < 3);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(!w->DownloadSbtn->isEnabled());
        QVERIFY(w->FormVerbose->isHidden());
    }

    void scan() {
        kv::FakeController silent, answering;
        silent.silent = true;
        QVERIFY(silent.start() && answering.start());
        // Links with names that sort the silent port first; the list comes unsorted.
        const std::string a = QFile::encodeName(dir->filePath("port-a")).toStdString();
        const std::string b = QFile::encodeName(dir->filePath("port-b")).toStdString();
        QVERIFY(QFile::link(QString::fromStdString(silent.portPath()), QString::fromStdString(a)));
        QVERIFY(QFile::link(QString::fromStdString(answering.portPath()), QString::fromStdString(b)));
        auto w = window();
        w->portLister = [&](bool) { return std::vector<std::string>{b, a}; };
        QTest::mouseClick(w->BtPortScan, Qt::LeftButton);
        // The silent one is tried, closed, and the scan moves on to the next.
        QCOMPARE(w->ComPortBox->itemText(0), QString::fromStdString(a));
        QVERIFY(w->ApdComPort1.isOpen());
        QCOMPARE(w->ComPortBox->currentText(), QString::fromStdString(b));
        QCOMPARE(w->PortConnected, uint8_t(0));
        QCOMPARE(silent.commandCount(kv::CmdReadVersion), 3);
        QVERIFY(logLines(*w).contains("No ack." + QString::fromStdString(a) + " Closing..."));

        // No port at all: T57, nothing opened.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        w->portLister = [](bool) { return std::vector<std::string>{}; };
        QTest::mouseClick(w->BtPortScan, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{u("사용할 수 있는 COM 포트가 없습니다")});
        QVERIFY(!w->ApdComPort1.isOpen());
    }

    void closingWritesIniAfterPort() {
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        w->close();
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        const kv::IniFile ini(QFile::encodeName(kv::programIniPath(dir->path())).toStdString());
        QCOMPARE(ini.readString("RS-232", "COM Port", ""), sim.portPath());
    }

    void downloadWithPortClosed() {
        auto w = window();
        w->DownloadSbtnClick();
        QCOMPARE(d.messages, QStringList{u("COM 포트를 여세요")});
        QVERIFY(!w->DownloadSbtn->isEnabled());
        QVERIFY(d.folders.isEmpty());
    }

    void downloadCancelled() {
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        sim.clearReceived();
        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QCOMPARE(d.folders.size(), 1);
        QVERIFY(w->DownloadSbtn->isEnabled());
        QVERIFY(d.messages.isEmpty());
        QVERIFY(sim.received().empty());
    }

    void download_data() {
        QTest::addColumn<int>("actionFree");
        QTest::addColumn<bool>("memorySilent");
        QTest::addColumn<int>("ackFaultAt"); // -1: none; 99: the checksum's acknowledgement
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("completed"); // the whole image reached the controller
        const QString ok = u("다운로드 성공. \r 남은 메모리 :") + " 0.033 KBytes";
        QTest::newRow("success") << 100 << false << -1 << ok << true;
        QTest::newRow("exactly enough")
            << 67 << false << -1 << u("다운로드 성공. \r 남은 메모리 :") + " 0 KBytes" << true;
        QTest::newRow("not enough memory") << 66 << false << -1 << u("메모리 공간이 부족합니다") << false;
        QTest::newRow("no memory answer") << 100 << true << -1 << u("응답이 없습니다") << false;
        QTest::newRow("head not acknowledged") << 100 << false << 0 << u("시간 초과") << false;
        QTest::newRow("block not acknowledged") << 100 << false << 1 << u("시간 초과") << false;
        QTest::newRow("checksum not acknowledged") << 100 << false << 99 << u("다운로드 실패입니다") << true;
    }
    void download() {
        QFETCH(int, actionFree);
        QFETCH(bool, memorySilent);
        QFETCH(int, ackFaultAt);
        QFETCH(QString, message);
        QFETCH(bool, completed);
        kv::FakeController sim;
        sim.actionFree = actionFree;
        if (memorySilent)
            sim.silentCommands.insert(kv::CmdQueryMemory);
        sim.ackFaultAt = ackFaultAt == 99 ? kv::FakeController::checksumAck(67) : ackFaultAt;
        auto w = window();
        QVERIFY(connect(*w, sim));
        w->ActionInfo->FilePath = QFile::encodeName(dir->path() + "/").toStdString();
        w->ActionInfo->ActionName = "Open document";
        w->ActionInfo->Modified = true;
        const kv::sActionInfo before = *w->ActionInfo;
        d.files.push_back(actionFile("five.kva", 5));

        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{message});
        QCOMPARE(d.folders, QStringList{dir->path() + "/"});
        QCOMPARE(sim.downloads.size(), size_t(completed ? 1 : 0));
        if (completed) {
            QCOMPARE(sim.downloads[0].command, uint8_t(2));
            QCOMPARE(sim.downloads[0].platform, uint8_t(1));
            QCOMPARE(sim.downloads[0].payload.size(), size_t(67));
            QVERIFY(sim.downloads[0].checksumOk);
            QCOMPARE(w->ProgressBar1->value(), 98); // 100 x 66 / 67
        }
        QCOMPARE(sim.commandCount(kv::CmdBeginDownload), 0);
        QVERIFY(w->DownloadSbtn->isEnabled());
        // The open document is not touched by the file sent.
        QVERIFY(*w->ActionInfo == before);
    }

    // Statements of kinds the editor has no page for are sent as they were read.
    void downloadSendsKindsWithoutAPageAsRead() {
        kv::FakeController sim;
        sim.actionFree = 100;
        auto w = window();
        QVERIFY(connect(*w, sim));
        const QString path = dir->filePath("kinds.kva");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1:13:0000000000000:(null):(null):4:Walk:0:(null):0:1:2:2:"
                "0:0:(null):0:(null):2:7:1:2:3:4:3:0:100:0:0:"
                "1:0:(null):0:(null):2:1:1:10:0:0:9:8:7:6:5:");
        f.close();
        d.files.push_back(path);
        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QCOMPARE(d.messages.size(), 1);
        QVERIFY2(d.messages[0].startsWith(u("다운로드 성공.")), qPrintable(d.messages[0]));
        QCOMPARE(sim.downloads.size(), size_t(1));
        const std::vector<uint8_t> sent{0,   0, 0, 0, 1, 0, 2, 0,  0, 7, 1, 2, 3, 4, 3, 0,
                                        100, 0, 0, 0, 1, 1, 1, 10, 0, 0, 9, 8, 7, 6, 5};
        QCOMPARE(sim.downloads[0].payload, sent);
    }

    // While the image goes out, nothing that opens a box of its own may run (it would hold the transfer up
    // until the controller gives up): the file commands, the statement editor and the list's commands are
    // held, however the download ends, and come back as they were.
    void commandsHeldDuringDownload_data() {
        QTest::addColumn<int>("ackFaultAt"); // -1: none
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("success") << -1 << false << u("다운로드 성공. \r 남은 메모리 :") + " 0.033 KBytes";
        QTest::newRow("block not acknowledged") << 1 << false << u("시간 초과");
        QTest::newRow("device gone") << -1 << true << QString(); // the status line tells the port's loss
    }
    void commandsHeldDuringDownload() {
        QFETCH(int, ackFaultAt);
        QFETCH(bool, hangUp);
        QFETCH(QString, message);
        kv::FakeController sim;
        sim.actionFree = 100;
        sim.ackFaultAt = ackFaultAt;
        auto w = window();
        QVERIFY(connect(*w, sim));
        w->ActionInfo->StatementCount = 2;
        w->editor->ShowNewDocument();
        w->ActionInfo->Modified = true; // edited, yet Save As left off: nothing but the hold may turn it on
        w->SaveSbtn->setEnabled(true);
        w->SaveasSbtn->setEnabled(false);
        const QList<QWidget *> widgets = {w->NewSbtn,           w->OpenSbtn,          w->SaveSbtn,
                                          w->SaveasSbtn,        w->ConfigSbtn,        w->editor->StNameEdit,
                                          w->editor->AddStSbtn, w->editor->C1P2_Edit, w->editor->E3P1_Edit};
        const QList<QAction *> actions = {w->editor->Popup1_Insert, w->editor->Popup1_Copy,
                                          w->editor->Popup1_Paste_Insert, w->editor->Popup1_Delete};
        const auto states = [&] {
            QList<bool> on;
            for (QWidget *c : widgets)
                on << c->isEnabled();
            for (QAction *a : actions)
                on << a->isEnabled();
            return on;
        };
        const QList<bool> before = states();
        QVERIFY(before.contains(true) && before.contains(false));
        d.files.push_back(actionFile("five.kva", 5));
        if (hangUp)
            sim.hangUpAfterBytes = long(sim.received().size()) + 16 + 40; // inside the image's data
        QList<bool> during, afterMoves;
        rig::onceReceived(
            sim, [&] { return rig::imageHeadReceived(sim, 2); }, 0,
            [&] {
                during = states();
                w->ListView1->setFocus();
                QTest::keyClick(w->ListView1, Qt::Key_Delete); // a command of the list, by its key
                // The highlight still moves, and the editor follows it, with every command held.
                rig::clickRow(w->ListView1, 1);
                QTest::keyClick(w->ListView1, Qt::Key_Up);
                afterMoves = states();
            });
        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QCOMPARE(during, QList<bool>(before.size(), false));
        QCOMPARE(afterMoves, during);
        QCOMPARE(d.messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(w->ActionInfo->StatementCount, 2u);
        QCOMPARE(states(), before);
    }

    // A sibling program asks for the port during a download: Velmora lets it go and says so.
    void handOverDuringDownloadSaysSo() {
        kv::FakeController sim;
        sim.actionFree = 100;
        sim.ackDelayUs = 40000;
        auto w = window();
        QVERIFY(connect(*w, sim));
        d.files.push_back(actionFile("five.kva", 5));
        rig::onceReceived(
            sim, [&] { return rig::imageHeadReceived(sim, 2); }, 0,
            [&] { emit w->handover.releaseRequested(); });
        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(d.messages,
                 QStringList{u("다른 프로그램에 포트를 넘겨주었습니다. 다운로드를 마치지 못했습니다.")});
        QCOMPARE(sim.downloads.size(), size_t(0));
    }

    // A file that does not read sends nothing, and the message says why, naming the file (%1).
    void downloadOfUnreadableFile_data() {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << u("%1: 파일이 없습니다.");
        QTest::newRow("empty") << QByteArray("") << u("%1: 빈 파일입니다.");
        QTest::newRow("no statement count")
            << QByteArray("2:x:") << "%1: 손상된 파일입니다. 헤더가 중간에 끝납니다.";
        QTest::newRow("bad field") << QByteArray("bad lead") << u("%1: \"x\"은(는) 올바른 정수가 아닙니다.");
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE"
                                              "1\0:\0",
                                              6)
                                << u("%1: 텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
        const QByteArray header = "1:13:0000000000000:(null):(null):4:Walk:0:(null):1:1:3:2:";
        const QByteArray st = "0:2:s0:0:(null):2:0:0:0:0:0:3:0:100:0:0:";
        QTest::newRow("cut after the header")
            << header
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 0개 뒤에서 끝납니다.";
        QTest::newRow("cut inside a statement")
            << header + st + st.left(20)
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 1개 뒤에서 끝납니다.";
        QTest::newRow("count larger than the data")
            << header + st + st
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 2개 뒤에서 끝납니다.";
        QTest::newRow("more statements than an action keeps")
            << QByteArray("1:13:0000000000000:(null):(null):4:Walk:0:(null):1:1:1001:2:") + st
            << "%1: 문이 너무 많습니다. 액션 하나에는 문을 1000개까지 넣을 수 있습니다.";
    }
    void downloadOfUnreadableFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        const QString path = dir->filePath("bad.kva");
        if (content == "bad lead") {
            // A whole file whose first field is not a number.
            QFile good(actionFile("good.kva", 2));
            QVERIFY(good.open(QIODevice::ReadOnly));
            const QByteArray bytes = good.readAll();
            content = "x" + bytes.mid(bytes.indexOf(':'));
        }
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        sim.clearReceived();
        d.files.push_back(path);
        QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{QString(message).replace("%1", path)});
        QVERIFY(sim.received().empty());
        QVERIFY(w->DownloadSbtn->isEnabled());
    }

    // Each data event is handled once: a second handling would wipe or drain what the first stored.
    void receivedBytesAreHandledOnce() {
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        const rig::Received r = rig::receiveOnce(w->ApdComPort1, w->link, sim, 38000, 1500, 1500);
        QCOMPARE(r.rxCount, 39500u);
        QVERIFY(r.bytesKept);
        QCOMPARE(r.leftInPort, size_t(0));
    }

    void deviceGoneClosesThePort_data() {
        QTest::addColumn<bool>("midDownload");
        QTest::newRow("idle") << false;
        QTest::newRow("mid-download") << true;
    }
    // The controller's cable pulled: the port closes and the status line says so, once; no box blames the
    // download or the controller, and Download is off with the port.
    void deviceGoneClosesThePort() {
        QFETCH(bool, midDownload);
        kv::FakeController sim;
        auto w = window();
        QVERIFY(connect(*w, sim));
        if (midDownload) {
            d.files.push_back(actionFile("five.kva", 5));
            sim.hangUpAfterBytes = long(sim.received().size()) + 16 + 40; // inside the image's data
            QTest::mouseClick(w->DownloadSbtn, Qt::LeftButton);
        } else {
            sim.stop();
        }
        QVERIFY(QTest::qWaitFor([&] { return !w->ApdComPort1.isOpen(); }, 1000));
        QVERIFY2(d.messages.isEmpty(), qPrintable(d.messages.join('\n')));
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(!w->DownloadSbtn->isEnabled());
        const QString line = u("%1 포트의 장치와 연결이 끊어졌습니다. 케이블이나 USB 어댑터, 컨트롤러의 "
                               "전원을 확인한 다음 포트를 다시 여세요.")
                                 .arg(QString::fromStdString(sim.portPath()));
        QCOMPARE(w->StatusBar1->currentMessage(), line);
        QCOMPARE(logLines(*w).last(), line);
    }
};

QTEST_MAIN(TestVmConnection)
#include "test_vmconnection.moc"
