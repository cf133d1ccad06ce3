// Port-name rule, port probe and the connection log window.
#include "link/portlist.h"
#include "ui/verbose.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

using namespace kv;

namespace {

// Master side of a pseudo-terminal; the slave path is what a user would type into the port box.
struct Pty {
    // Master descriptor, or -1 when posix_openpt failed; the slave path stays usable only while it
    // is open.
    int master = -1;
    std::string slave;
    // The slave path is taken only after grantpt and unlockpt both succeed, so an empty slave
    // marks any failure, and the tests check for that first. O_NOCTTY keeps the test process from
    // adopting the terminal.
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = ::ptsname(master);
    }
    // Closing the master ends the pseudo-terminal, so its slave disappears with the Pty.
    ~Pty() {
        if (master >= 0)
            ::close(master);
    }
};

} // namespace

class TestPorts : public QObject {
    Q_OBJECT
  private slots:
    // COM1 to COM30 map to /dev/ttyS(n-1) and report n, e.g. COM10 gives /dev/ttyS9 and 10. Any
    // other text without a slash is put under /dev unchanged and reports 0; text with a slash, and
    // empty text, are kept as they are.
    void devicePath_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("com");
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0" << 1;
        QTest::newRow("COM9") << "COM9"
                              << "/dev/ttyS8" << 9;
        QTest::newRow("COM10") << "COM10"
                               << "/dev/ttyS9" << 10;
        QTest::newRow("COM30") << "COM30"
                               << "/dev/ttyS29" << 30;
        QTest::newRow("COM31 is a name") << "COM31"
                                         << "/dev/COM31" << 0;
        QTest::newRow("COM0 is a name") << "COM0"
                                        << "/dev/COM0" << 0;
        // The digits must be written exactly: "COM03" names a file, although its number would read
        // as 3.
        QTest::newRow("leading zero") << "COM03"
                                      << "/dev/COM03" << 0;
        QTest::newRow("small letters") << "com3"
                                       << "/dev/com3" << 0;
        QTest::newRow("trailing blank") << "COM3 "
                                        << "/dev/COM3 " << 0;
        QTest::newRow("sign") << "COM+3"
                              << "/dev/COM+3" << 0;
        QTest::newRow("COM alone") << "COM"
                                   << "/dev/COM" << 0;
        QTest::newRow("usb name") << "ttyUSB0"
                                  << "/dev/ttyUSB0" << 0;
        QTest::newRow("acm name") << "ttyACM1"
                                  << "/dev/ttyACM1" << 0;
        QTest::newRow("absolute path") << "/dev/pts/3"
                                       << "/dev/pts/3" << 0;
        QTest::newRow("relative path") << "./port"
                                       << "./port" << 0;
        QTest::newRow("empty") << ""
                               << "" << 0;
    }
    void devicePath() {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(int, com);
        // Both functions read the same text; a com of 0 means the text was taken as a name, not as
        // a COM number.
        QCOMPARE(QString::fromStdString(portDevicePath(text.toStdString())), path);
        QCOMPARE(comNumber(text.toStdString()), com);
    }

    void probePseudoTerminal() {
        Pty pty;
        QVERIFY(!pty.slave.empty());
        // A pseudo-terminal slave passes the probe the way a real serial device would.
        QVERIFY(GetComportListProbe(pty.slave));
        // The probe leaves the port as it found it: it can be probed, and opened, again.
        QVERIFY(GetComportListProbe(pty.slave));
        // O_NONBLOCK and O_NOCTTY let the open return at once without making the slave the test's
        // terminal.
        int fd = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    void probeRefuses_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing path") << "/dev/kv-no-such-port";
        QTest::newRow("missing name") << "ttyKvNoSuchPort";
        QTest::newRow("missing COM") << "COM30"; // /dev/ttyS29 is absent on ordinary machines
        QTest::newRow("empty") << "";
        // A directory exists but is refused.
        QTest::newRow("folder") << "/dev";
    }
    void probeRefuses() {
        QFETCH(QString, name);
        if (name == "COM30" && QFile::exists("/dev/ttyS29"))
            QSKIP("this machine has /dev/ttyS29");
        QVERIFY(!GetComportListProbe(name.toStdString()));
    }

    // A regular file exists and opens but is not a terminal, so the probe refuses it.
    void probeRefusesPlainFile() {
        QTemporaryDir dir;
        QString path = dir.filePath("notaport");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!GetComportListProbe(path.toStdString()));
    }

    void probeRefusesLockedPort() {
        Pty pty;
        QVERIFY(!pty.slave.empty());
        int holder = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(holder >= 0);
        // flock locks belong to the open file description, so the probe's own open of the slave
        // meets this exclusive lock and is refused.
        QVERIFY(::flock(holder, LOCK_EX | LOCK_NB) == 0);
        QVERIFY(!GetComportListProbe(pty.slave));
        ::close(holder);
        // Closing the holder releases the lock, and the same slave passes again.
        QVERIFY(GetComportListProbe(pty.slave));
    }

    // The lists depend on the machine and may be empty. The usable list must be a subset of the
    // full list, and every listed name is a bare device name whose /dev path exists.
    void listedPortsAreDeviceNames() {
        const auto all = GetComportList(false);
        const auto usable = GetComportList(true);
        QVERIFY(usable.size() <= all.size());
        for (const auto &name : all) {
            QVERIFY2(name.find('/') == std::string::npos, name.c_str());
            QVERIFY(QFile::exists(QString::fromStdString(portDevicePath(name))));
        }
        for (const auto &name : usable)
            QVERIFY(std::find(all.begin(), all.end(), name) != all.end());
    }

    void verboseGeometry() {
        TFormVerbose form;
        QCOMPARE(form.objectName(), QString("FormVerbose"));
        QCOMPARE(form.windowTitle(), QString("FormVerbose"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        // The memo sits 8 px inside each edge: 473 - 16 = 457 wide and 313 - 16 = 297 high.
        QCOMPARE(form.size(), QSize(473, 313));
        QCOMPARE(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
        auto *memo = form.findChild<QPlainTextEdit *>("Memo1");
        QVERIFY(memo && memo == form.Memo1);
        QCOMPARE(memo->geometry(), QRect(8, 8, 457, 297));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->frameShadow(), QFrame::Plain);

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect screen = form.screen()->geometry();
        // Centring allows 1 px either way, since an odd size such as 473 cannot split evenly about
        // the screen's centre.
        QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 1);
    }

    void verboseAccumulates() {
        TFormVerbose form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList first = {"COM3 연결을 시도합니다...", "버전 조회중...", "No ack.COM3 Closing..."};
        for (const QString &l : first)
            form.log(l);
        form.hide();
        form.show();
        // A later attempt appends after the earlier one's lines; the memo never empties itself.
        for (int i = 0; i < 60; ++i)
            form.log(QString("line %1").arg(i));
        const QStringList lines = form.Memo1->toPlainText().split('\n');
        // Three first lines plus 60 later ones make 63: hiding and showing the window kept the
        // earlier lines.
        QCOMPARE(lines.size(), 63);
        QCOMPARE(lines.mid(0, 3), first);
        QCOMPARE(lines.last(), QString("line 59"));
        QScrollBar *bar = form.Memo1->verticalScrollBar();
        // The lines overflow the memo, so finding the bar at its maximum shows the log followed
        // the last line.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void verboseIgnoresEnter() {
        TFormVerbose form;
        form.log("a");
        // The Return press goes straight to the read-only memo; it stays unaccepted and the text
        // stays "a".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(form.Memo1, &press);
        QVERIFY(!press.isAccepted());
        QCOMPARE(form.Memo1->toPlainText(), QString("a"));
    }
};

// QTEST_MAIN makes a QApplication here because the widget headers are included, which the forms
// need.
QTEST_MAIN(TestPorts)
#include "test_ports.moc"
