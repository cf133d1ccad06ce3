// Opening, identification, scan and release of the port, through fake controllers on pseudo-terminals.
#include "../kvdesk_download/fixtures.h"
#include "diagtexts.h"
#include "kvdeskwindow.h"
#include "memo.h"
#include "portboxrig.h"

#include "core/inifile.h"
#include "core/platform.h"
#include "fakecontroller.h"
#include "receiverig.h"
#include "ui/programfiles.h"
#include "windowrig.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Builds a QString from UTF-8 bytes; every Korean text the window is compared against goes through
// it.
QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Splits the verbose log (FormVerbose's memo, not the window's own Memo1) into lines and drops
// empty ones, so first, last and count checks are not thrown off by blank lines or a trailing
// newline.
QStringList logLines(const KvdeskWindow &w) {
    return w.FormVerbose->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Each private slot is one Qt Test case; init runs before every one of them, so each case starts
// with a fresh folder and an empty record of messages.
class TestConnection : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;
    // Program folder handed to every window, where its INI is written. It is recreated in init so
    // that settings one case leaves behind never reach the next.
    std::unique_ptr<QTemporaryDir> dir;

    // Builds a window over the scripted dialogs, so each message the window would show lands in
    // d.messages instead of a box that waits for a click.
    std::unique_ptr<KvdeskWindow> window() {
        auto w = std::make_unique<KvdeskWindow>(d, dir->path());
        return w;
    }
    // Types the fake controller's pseudo-terminal path into the port box; the open button takes
    // its port from the box's text.
    static void usePort(KvdeskWindow &w, const kv::FakeController &sim) {
        w.ComPortBox->setEditText(QString::fromStdString(sim.portPath()));
    }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // Clearing here keeps every d.messages check about the current case only.
        d.messages.clear();
    }

    // The port box shows the port it names: a usual device path whole, a longer one (a link under
    // serial/by-id) by its end, while the port is free and while it is open (the box is held then, its
    // name as plain as before).
    void portBoxShowsTheDevice() {
        auto w = window();
        // The misreading checks measure what is drawn, so the window must be shown and exposed
        // first.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        kv::FakeController sim;
        QVERIFY(sim.start());
        const auto open = [&w] { return w->ApdComPort1.isOpen(); };
        QCOMPARE(rig::portBoxMisreads(w->ComPortBox, w->PortOpenBt, dir->path(), sim, open).join("; "),
                 QString());
        // The rig leaves the port open, and the box stays disabled while it is open.
        QVERIFY(!w->ComPortBox->isEnabled());
    }

    // The fake's version bytes decide the text and whether the serial is read. Majors 100 and 101
    // give MZC with major minus 100 (101, 23 gives "MZC  1.23"), and no serial is read. Other
    // majors give KVC (12, 5 gives "KVC  12.05"), and the serial is read. Platforms 200 and 9 are
    // not in the platform table.
    void identification_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("serialAsked");
        QTest::newRow("KVC 12.05") << 12 << 5 << 1 << "KVC  12.05" << true;
        QTest::newRow("KVC 99.10") << 99 << 10 << 4 << "KVC  99.10" << true;
        QTest::newRow("MZC 1.23") << 101 << 23 << 110 << "MZC  1.23" << false;
        QTest::newRow("MZC 0.09") << 100 << 9 << 162 << "MZC  0.09" << false;
        QTest::newRow("platform 111") << 12 << 5 << 111 << "KVC  12.05" << true;
        QTest::newRow("platform 200, not in the table") << 12 << 5 << 200 << "KVC  12.05" << true;
        QTest::newRow("platform 9, not in the table") << 12 << 5 << 9 << "KVC  12.05" << true;
    }
    void identification() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, platform);
        QFETCH(bool, serialAsked);
        kv::FakeController sim;
        sim.version = {uint8_t(major), uint8_t(minor)};
        // The second status byte is the platform. With 255 in the first, the error field shows the
        // no-error text checked below.
        sim.status = {255, uint8_t(platform), 0, 0};
        // Memory sizes the fake reports; they must reach link.state unchanged.
        sim.motionSize = 30000;
        sim.actionSize = 9000;
        QVERIFY(sim.start());
        auto w = window();
        usePort(*w, sim);
        const QString port = QString::fromStdString(sim.portPath());
        QPushButton *step1 = w->diagPage->BtStep1;
        // Step 1's visibility after the open is compared only when it was hidden before, since
        // only then can the open have changed it.
        const bool step1HiddenBefore = step1 && step1->isHidden();

        // The checks below follow the click at once. This relies on the click returning only after
        // opening, the version query, the optional serial query and the status read are done.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);

        QVERIFY(d.messages.isEmpty());
        QVERIFY(w->ApdComPort1.isOpen());
        QCOMPARE(int(w->st.PortOpenState), 1);
        QCOMPARE(int(w->st.PortConnected), 1);
        QTEST(w->FwVerEdit->text(), "version");
        // The fake answers the serial query with this number. For MZC rows the field stays empty
        // and the serial command never reaches the fake.
        QCOMPARE(w->SNEdit->text(), serialAsked ? QString("KVC2024A00017") : QString());
        QCOMPARE(sim.commandCount(kv::CmdReadSerial), serialAsked ? 1 : 0);
        QCOMPARE(w->ErrCodeEdit->text(), u("에러 없음"));
        // A code the table does not hold is shown as a code, in the field and in the chooser.
        const int index = kv::PlatformIndex(uint8_t(platform));
        const QString unknown = diagtext::unknownPlatform(platform);
        QCOMPARE(w->PfEdit->text(), index == kv::PlatformCount ? unknown : w->gPfCb->itemText(index));
        QComboBox *chooser = w->diagPage->DiagPfCb1;
        QCOMPARE(chooser->currentIndex(), index == kv::PlatformCount ? -1 : index);
        if (index == kv::PlatformCount)
            QCOMPARE(chooser->placeholderText(), unknown);
        QCOMPARE(int(w->link.state.ControllerPlatform), platform);
        QCOMPARE(w->link.state.MotionMemSize, 30000);
        QCOMPARE(w->link.state.ActionMemSize, 9000);
        QCOMPARE(w->PortOpenBt->text(), u("포트닫기"));
        QVERIFY(!w->BtPortScan->isEnabled());
        QVERIFY(!w->ComPortBox->isEnabled());
        QCOMPARE(memo::lineCount(w->Memo1), 0); // emptied once the status was read
        QVERIFY(w->FormVerbose->isHidden());
        // The send button may not exist; it is checked only when it does.
        if (w->remotePanel->BtSend)
            QVERIFY(w->remotePanel->BtSend->isEnabled());
        // Platform 111 is the only code that leaves step 1 hidden.
        if (step1 && step1HiddenBefore)
            QCOMPARE(step1->isHidden(), platform == 111);

        const QStringList log = logLines(*w);
        // The log's first line names the port being tried, and its last is always the English
        // connected line. The Korean connected line and the serial success line appear only when
        // the serial was read.
        QCOMPARE(log.first(), port + u(" 연결을 시도합니다..."));
        QCOMPARE(log.count(u("버전 조회중...")), 1);
        QVERIFY(log.contains(u("버전 조회 성공입니다.!")));
        QCOMPARE(log.contains(u("시리얼번호 조회 성공입니다.!")), serialAsked);
        QCOMPARE(log.contains(port + u(" 연결되었습니다.")), serialAsked);
        QCOMPARE(log.last(), port + " Connected.");

        // The next click closes.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        // Closing enables the scan button and the port box again, and logs the closing attempt
        // last.
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(int(w->st.PortOpenState), 0);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->BtPortScan->isEnabled());
        QVERIFY(w->ComPortBox->isEnabled());
        QCOMPARE(logLines(*w).last(), port + u(" 닫기를 시도합니다..."));
    }

    // After one controller was identified, another port where nothing answers: the message area says
    // so, naming the port, and the first controller's fields are not left standing as this one's.
    void noControllerClosesThePortAgain() {
        kv::FakeController good, sim;
        sim.silent = true;
        QVERIFY(good.start() && sim.start());
        auto w = window();
        usePort(*w, good);
        // The first open fills every field from the answering controller, so the later check
        // proves that a failed attempt empties them.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(w->FwVerEdit->text(), QString("KVC  12.05"));
        QVERIFY(!w->SNEdit->text().isEmpty() && !w->PfEdit->text().isEmpty() &&
                !w->ErrCodeEdit->text().isEmpty());
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QVERIFY(!w->ApdComPort1.isOpen());
        // Emptying the log makes the expected list below hold only the silent port's attempt.
        w->FormVerbose->Memo1->clear();

        usePort(*w, sim);
        const QString port = QString::fromStdString(sim.portPath());
        const int memoLines = memo::lineCount(w->Memo1);
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);

        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(int(w->st.PortOpenState), 0);
        // The version query is sent three times before the attempt gives up, matching the three
        // query lines in the log.
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 3);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->BtPortScan->isEnabled());
        // Exactly one line is added to the message area, the one naming the port.
        QCOMPARE(memo::lineCount(w->Memo1), memoLines + 1);
        QCOMPARE(memo::plainText(w->Memo1).split('\n', Qt::SkipEmptyParts),
                 QStringList{port + u(" 포트에서 응답하는 컨트롤러가 없습니다.")});
        for (QLineEdit *field : {w->FwVerEdit, w->SNEdit, w->PfEdit, w->ErrCodeEdit})
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName() + ": " + field->text()));
        const QStringList expected = {port + u(" 연결을 시도합니다..."), u("버전 조회중..."),
                                      u("버전 조회중..."), u("버전 조회중..."),
                                      "No ack." + port + " Closing..."};
        QCOMPARE(logLines(*w), expected);
        QVERIFY(w->FormVerbose->isHidden());
        QVERIFY(d.messages.isEmpty());

        // One click opens again; the log keeps the earlier attempt's lines.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 6);
        // Ten lines come from two attempts of five lines each.
        QCOMPARE(logLines(*w).size(), 10);
        QCOMPARE(int(w->st.PortOpenState), 0);
    }

    void scanStopsAtTheAnsweringPort() {
        // Only b answers; a and c never reply.
        kv::FakeController a, b, c;
        a.silent = true;
        c.silent = true;
        QVERIFY(a.start() && b.start() && c.start());
        auto w = window();
        const std::vector<std::string> ports = {a.portPath(), b.portPath(), c.portPath()};
        // The lister replaces real port discovery. Scanning asks with probe set, and gets the
        // three fake paths in order a, b, c.
        w->portLister = [ports](bool probe) {
            // The scan only wants ports that can be opened now.
            return probe ? ports : std::vector<std::string>{};
        };
        // Left over from an identification outside a scan: must not end the scan early.
        w->st.PortConnected = 1;

        // The scan tries ports in list order. a gets three version queries and no answer, b
        // answers its first one, and c is never written to. The box keeps all three listed ports
        // with b selected, and b's port stays open.
        QTest::mouseClick(w->BtPortScan, Qt::LeftButton);

        QVERIFY(d.messages.isEmpty());
        QVERIFY(w->ApdComPort1.isOpen());
        QCOMPARE(w->ComPortBox->currentText(), QString::fromStdString(b.portPath()));
        QCOMPARE(w->ComPortBox->count(), 3);
        // After the scan PortConnected is 0 while PortOpenState is 1; the test pins both values.
        QCOMPARE(int(w->st.PortConnected), 0);
        QCOMPARE(int(w->st.PortOpenState), 1);
        QCOMPARE(a.commandCount(kv::CmdReadVersion), 3);
        QCOMPARE(b.commandCount(kv::CmdReadVersion), 1);
        QVERIFY(c.received().empty());
        QCOMPARE(w->FwVerEdit->text(), QString("KVC  12.05"));
    }

    void scanWithoutPortsSaysSo() {
        auto w = window();
        // With no ports listed, the scan shows one message, opens nothing and leaves the typed
        // COM4 in the box.
        w->portLister = [](bool) { return std::vector<std::string>{}; };
        w->ComPortBox->setEditText("COM4");
        QTest::mouseClick(w->BtPortScan, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{u("사용 가능한 COM포트가 없습니다.")});
        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(w->ComPortBox->currentText(), QString("COM4"));
    }

    void refusedOpeningLeavesTheButtonReady() {
        auto w = window();
        // A path inside the test folder that does not exist, so the opening is refused.
        w->ComPortBox->setEditText(dir->filePath("no-such-port"));
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages,
                 QStringList{u("%1 포트가 없습니다. 케이블이나 USB 어댑터가 꽂혀 있는지 확인한 다음 "
                               "포트를 다시 선택하세요.")
                                 .arg(dir->filePath("no-such-port"))});
        QCOMPARE(int(w->st.PortOpenState), 0);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        // The next click tries to open again (it does not take the closing branch).
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        // The second refusal shows the same message again and logs a second attempt line.
        QCOMPARE(d.messages.size(), 2);
        QCOMPARE(logLines(*w).count(dir->filePath("no-such-port") + u(" 연결을 시도합니다...")), 2);

        // A rate that is not a number ends the click before anything happens.
        w->BaudRateBox->setEditText("fast");
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages.last(), u("\"fast\"은(는) 올바른 정수가 아닙니다."));
        QCOMPARE(int(w->st.PortOpenState), 0);
        // The bad rate adds no log line: the two lines are the two earlier attempts.
        QCOMPARE(logLines(*w).size(), 2);
    }

    // A path typed into the port box that is no terminal device is said to be no serial port, not a port
    // another program uses.
    void openingWhatIsNoSerialPort_data() {
        QTest::addColumn<QString>("path"); // <file>: an ordinary file in the test's folder
        QTest::newRow("device that is no terminal") << "/dev/null";
        QTest::newRow("ordinary file") << "<file>";
    }
    void openingWhatIsNoSerialPort() {
        QFETCH(QString, path);
        // The row marker is replaced by a real, empty file created in the test folder. /dev/null
        // stands for a device that is not a terminal.
        if (path == "<file>") {
            path = dir->filePath("settings.txt");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto w = window();
        w->ComPortBox->setEditText(path);
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QCOMPARE(d.messages, QStringList{u("%1은(는) 직렬 포트가 아닙니다. 목록에서 포트를 고르거나 ttyUSB0 "
                                           "같은 포트 이름을 입력하세요.")
                                             .arg(path)});
        QCOMPARE(int(w->st.PortOpenState), 0);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
    }

    void siblingReleaseRequestClosesThePort() {
        kv::FakeController sim;
        QVERIFY(sim.start());
        auto w = window();
        emit w->handover.releaseRequested(); // while closed: nothing happens
        QVERIFY(d.messages.isEmpty());
        usePort(*w, sim);
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QVERIFY(w->ApdComPort1.isOpen());
        // The release must close the port without logging anything; the count taken here is
        // compared afterwards.
        const int lines = logLines(*w).size();

        emit w->handover.releaseRequested();

        QVERIFY(!w->ApdComPort1.isOpen());
        QCOMPARE(int(w->st.PortOpenState), 0);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->ComPortBox->isEnabled() && w->BtPortScan->isEnabled());
        QCOMPARE(logLines(*w).size(), lines);
        // The port is free again: the next click opens it.
        QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
        QVERIFY(w->ApdComPort1.isOpen());
    }

    void closingWithThePortOpenClosesItFirst() {
        kv::FakeController sim;
        QVERIFY(sim.start());
        {
            auto w = window();
            usePort(*w, sim);
            QTest::mouseClick(w->PortOpenBt, Qt::LeftButton);
            QVERIFY(w->ApdComPort1.isOpen());
            // FormClose closes the open port, then writes the settings, including the fake's path
            // as the port.
            w->FormClose();
            QVERIFY(!w->ApdComPort1.isOpen());
        }
        kv::IniFile ini(QFile::encodeName(kv::programIniPath(dir->path())).toStdString());
        QCOMPARE(ini.readString("RS-232", "COM Port", ""), sim.portPath());
    }

    // Each data event is handled once: a second handling would wipe or drain what the first stored.
    void receivedBytesAreHandledOnce_data() {
        // rxBefore is the byte count already received and sent is what the fake writes. Announced
        // is the size the data event reports, and left is what it leaves unread. For example,
        // 40100 sent with 40000 announced leaves 100 bytes.
        QTest::addColumn<int>("rxBefore");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("left"); // bytes that stay in the port for the next event
        QTest::newRow("one event above half the buffer") << 0 << 20001 << 20001 << 0;
        QTest::newRow("exactly the buffer") << 0 << 40000 << 40000 << 0;
        QTest::newRow("more than announced") << 0 << 40100 << 40000 << 100;
        QTest::newRow("onto earlier bytes") << 38000 << 1500 << 1500 << 0;
    }
    void receivedBytesAreHandledOnce() {
        QFETCH(int, rxBefore);
        QFETCH(int, sent);
        QFETCH(int, announced);
        QFETCH(int, left);
        kv::FakeController sim;
        auto w = window();
        // Opens the fake's port and waits until identification has set PortConnected.
        QVERIFY(rig::connectToFake(*w, sim, d, [&] { return w->st.PortConnected == 1; }));
        const rig::Received r =
            rig::receiveOnce(w->ApdComPort1, w->link, sim, uint32_t(rxBefore), sent, unsigned(announced));
        // The count grows by the announced bytes only; for example 38000 plus 1500 gives 39500.
        QCOMPARE(r.rxCount, uint32_t(rxBefore + announced));
        QVERIFY(r.bytesKept);
        QCOMPARE(r.leftInPort, size_t(left));
    }

    void deviceGoneClosesThePort() {
        kv::FakeController sim;
        auto w = window();
        QVERIFY(rig::connectToFake(*w, sim, d, [&] { return w->st.PortConnected == 1; }));
        // Stopping the fake closes its pseudo-terminal. The window must notice within a second,
        // close the port, and put the disconnect line both in the message area and last in the
        // log.
        sim.stop();
        QVERIFY(QTest::qWaitFor([&] { return !w->ApdComPort1.isOpen(); }, 1000));
        QCOMPARE(int(w->st.PortOpenState), 0);
        QCOMPARE(w->PortOpenBt->text(), u("포트열기"));
        QVERIFY(w->ComPortBox->isEnabled() && w->BtPortScan->isEnabled());
        const QString line = u("%1 포트의 장치와 연결이 끊어졌습니다. 케이블이나 USB 어댑터, 컨트롤러의 "
                               "전원을 확인한 다음 포트를 다시 여세요.")
                                 .arg(QString::fromStdString(sim.portPath()));
        QVERIFY(w->Memo1->toPlainText().contains(line));
        QCOMPARE(logLines(*w).last(), line);
    }
};

// QTEST_MAIN builds the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestConnection)
#include "test_connection.moc"
