// The remote-control panel driven through the window, against the fake controller.
#include "kvdeskwindow.h"
#include "waitclicks.h"
#include "windowrig.h"

#include "fakecontroller.h"
#include "link/controllerlink.h"
#include "ui/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using Codes = QList<int>;

namespace {

// Window with its port open on the fake controller, identification done.
struct Rig {
    // The members are destroyed in reverse order, so the window goes first, before the fake
    // controller and dialogs it was built with, and the directory goes last.
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    kv::FakeController sim;
    std::unique_ptr<KvdeskWindow> w;

    // With open false the window is only shown and the port stays closed; otherwise it connects to
    // the fake and waits until BtSend is enabled.
    bool setUp(bool open = true) {
        if (!dir.isValid())
            return false;
        w = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        w->show();
        if (!open)
            return true;
        if (!rig::connectToFake(*w, sim, dialogs, [&] { return button("BtSend")->isEnabled(); }))
            return false;
        // Keys seen during the connection are forgotten, so each test counts only its own keys.
        sim.remoteKeys.clear();
        return true;
    }
    QPushButton *button(const char *name) const {
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(name));
        // A missing button ends the whole run at once instead of handing a null pointer to the
        // test.
        if (!b)
            qFatal("no button %s", name);
        return b;
    }
    QLineEdit *edit() const { return w->findChild<QLineEdit *>("ButtonListEdit"); }
    QComboBox *list() const { return w->findChild<QComboBox *>("ButtonListCb"); }
    void click(const QString &name) {
        QTest::mouseClick(button(name.toLatin1().constData()), Qt::LeftButton);
    }
    // The keys are copied into a QList so that QCOMPARE can print both sides when they differ.
    Codes keys() const { return Codes(sim.remoteKeys.begin(), sim.remoteKeys.end()); }
    // Waits until the fake has seen n remote keys.
    bool waitKeys(qsizetype n) {
        // The wait is at least n, not exactly n; extra keys pass here and are caught by the exact
        // compare that follows. It gives up after 5000 ms.
        return QTest::qWaitFor([&] { return qsizetype(sim.remoteKeys.size()) >= n; }, 5000);
    }
};

struct Look {
    bool bold, italic;
    QColor caption;
};

Look lookOf(QPushButton *b) {
    return {b->font().bold(), b->font().italic(), b->palette().color(QPalette::ButtonText)};
}

// Order matters: the key at index i has plain code i + 1, as keysAndModifiers_data builds it. STAR
// and SHARP are the modifiers and are not listed.
const char *const KeyButtons[] = {"IrBtn_A", "IrBtn_B", "IrBtn_LR", "IrBtn_U", "IrBtn_RR", "IrBtn_L",
                                  "IrBtn_C", "IrBtn_R", "IrBtn_LA", "IrBtn_D", "IrBtn_RA", "IrBtn_1",
                                  "IrBtn_2", "IrBtn_3", "IrBtn_4",  "IrBtn_5", "IrBtn_6",  "IrBtn_7",
                                  "IrBtn_8", "IrBtn_9", "IrBtn_0"};

} // namespace

class TestRemotePanel : public QObject {
    Q_OBJECT
  private slots:
    void layoutAtStart() {
        Rig r;
        // The port stays closed, so the layout is checked without any traffic.
        QVERIFY(r.setUp(false));
        QCOMPARE(r.w->findChild<QWidget *>("RemoconPanel")->geometry(), QRect(798, 56, 145, 375));
        QCOMPARE(r.button("IrBtn_A")->geometry(), QRect(24, 40, 25, 17));
        QCOMPARE(r.button("IrBtn_0")->geometry(), QRect(60, 248, 25, 17));
        QCOMPARE(r.button("IrBtn_STAR")->text(), QString("*"));
        QCOMPARE(r.button("IrBtn_SHARP")->geometry(), QRect(92, 248, 25, 17));
        QCOMPARE(r.button("IrBtn_LA")->text(), QString("LA"));
        QCOMPARE(r.w->findChild<QWidget *>("ImageRemocon")->geometry(), QRect(4, 19, 136, 274));
        // The list holds 63 names, and each shows code index + 1; the current BTN_C at index 6
        // matches the edit text 7.
        QCOMPARE(r.list()->count(), 63);
        QVERIFY(!r.list()->isEditable());
        QCOMPARE(r.list()->itemText(0), QString("BTN_A"));
        QCOMPARE(r.list()->itemText(62), QString("BTN_SHARP_0"));
        QCOMPARE(r.list()->currentText(), QString("BTN_C"));
        QCOMPARE(r.edit()->text(), QString("7"));
        QCOMPARE(r.button("BtSend")->text(), QString::fromUtf8("보내기"));
        // BtSend is disabled while the port is closed.
        QVERIFY(!r.button("BtSend")->isEnabled());
        QCOMPARE(r.button("IrBtn_STAR")->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
        QCOMPARE(r.button("IrBtn_SHARP")->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    }

    // Clicks on the panel and the codes the controller receives.
    void keysAndModifiers_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<int>("shift");
        Codes plain, sharp;
        QStringList all, sharpAll{"IrBtn_SHARP"};
        // From this table, # adds 42 and * adds 21 to the plain code (shift × 21): A is 1 plain
        // and 43 after #, and 0, at index 20, is 21 plain and 63 after #.
        for (int i = 0; i < 21; ++i) {
            plain << i + 1;
            sharp << i + 43;
            all << KeyButtons[i];
            sharpAll << KeyButtons[i];
        }
        QTest::newRow("every key plain") << all << plain << 0;
        QTest::newRow("# then every key") << sharpAll << sharp << 2;
        // The modifier stays after a key, so both A clicks send 1 + 21 = 22 and the shift is still
        // 1.
        QTest::newRow("* A A") << QStringList{"IrBtn_STAR", "IrBtn_A", "IrBtn_A"} << Codes{22, 22} << 1;
        // The same modifier clicked twice switches it off again.
        QTest::newRow("* * A") << QStringList{"IrBtn_STAR", "IrBtn_STAR", "IrBtn_A"} << Codes{1} << 0;
        QTest::newRow("# 0") << QStringList{"IrBtn_SHARP", "IrBtn_0"} << Codes{63} << 2;
        // Clicking one modifier while the other is active clears both; in "# * * C", the second *
        // turns shift 1 back on, so C sends 7 + 21 = 28.
        QTest::newRow("* # A") << QStringList{"IrBtn_STAR", "IrBtn_SHARP", "IrBtn_A"} << Codes{1} << 0;
        QTest::newRow("# * * C") << QStringList{"IrBtn_SHARP", "IrBtn_STAR", "IrBtn_STAR", "IrBtn_C"}
                                 << Codes{28} << 1;
    }
    void keysAndModifiers() {
        QFETCH(QStringList, clicks);
        QFETCH(Codes, codes);
        QFETCH(int, shift);
        Rig r;
        QVERIFY(r.setUp());
        for (const QString &c : clicks)
            r.click(c);
        QVERIFY(r.waitKeys(codes.size()));
        // The extra 50 ms gives any unexpected further key time to arrive before the exact
        // compare.
        QTest::qWait(50);
        QCOMPARE(r.keys(), codes);
        QCOMPARE(r.w->st.RemoconShift, shift);
        // Each key goes out as one remote-key frame: command 20, parameter 1, length 1, key, key.
        QCOMPARE(r.sim.received().size(), size_t(16) * size_t(codes.size()));
        // The command sits at offset 8 of a frame; only the first frame is checked.
        QCOMPARE(r.sim.received()[8], uint8_t(20));
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // The look of the buttons follows the modifier state.
    void looks_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("starBold");
        QTest::addColumn<bool>("sharpBold");
        QTest::addColumn<bool>("keysItalic");
        QTest::addColumn<QColor>("keyColour");
        const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0);
        // Black is the key caption with no modifier, blue goes with *, and red goes with #.
        QTest::newRow("start") << QStringList{} << false << false << false << black;
        QTest::newRow("*") << QStringList{"IrBtn_STAR"} << true << false << true << blue;
        QTest::newRow("#") << QStringList{"IrBtn_SHARP"} << false << true << true << red;
        QTest::newRow("* *") << QStringList{"IrBtn_STAR", "IrBtn_STAR"} << false << false << false << black;
        QTest::newRow("* #") << QStringList{"IrBtn_STAR", "IrBtn_SHARP"} << false << false << false << black;
        QTest::newRow("# * *") << QStringList{"IrBtn_SHARP", "IrBtn_STAR", "IrBtn_STAR"} << true << false
                               << true << blue;
        // A key click leaves the modifier look as it was.
        QTest::newRow("* A keeps it")
            << QStringList{"IrBtn_STAR", "IrBtn_A"} << true << false << true << blue;
    }
    void looks() {
        QFETCH(QStringList, clicks);
        QFETCH(bool, starBold);
        QFETCH(bool, sharpBold);
        QFETCH(bool, keysItalic);
        QFETCH(QColor, keyColour);
        Rig r;
        QVERIFY(r.setUp(false)); // the modifiers work with the port closed
        for (const QString &c : clicks)
            r.click(c);
        const Look star = lookOf(r.button("IrBtn_STAR")), sharp = lookOf(r.button("IrBtn_SHARP"));
        QCOMPARE(star.bold, starBold);
        // Bold and italic are expected together, so italic is compared against the same bold flag.
        QCOMPARE(star.italic, starBold);
        // The modifier captions keep their own colours whatever the state.
        QCOMPARE(star.caption, QColor(0, 0, 255));
        QCOMPARE(sharp.bold, sharpBold);
        QCOMPARE(sharp.italic, sharpBold);
        QCOMPARE(sharp.caption, QColor(255, 0, 0));
        for (const char *k : KeyButtons) {
            const Look l = lookOf(r.button(k));
            // Key buttons are never bold; italic and colour follow the modifier. The button name
            // is printed on failure.
            QVERIFY2(!l.bold && l.italic == keysItalic && l.caption == keyColour, k);
        }
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // Choosing in the list shows the code; nothing is sent.
    void listShowsCode_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // End jumps to the last name, so the edit shows 63, index 62 plus 1.
        QTest::newRow("last") << int(Qt::Key_End) << "BTN_SHARP_0"
                              << "63";
        QTest::newRow("first") << int(Qt::Key_Home) << "BTN_A"
                               << "1";
        // Down from the starting BTN_C selects BTN_R, which shows 8.
        QTest::newRow("next") << int(Qt::Key_Down) << "BTN_R"
                              << "8";
    }
    void listShowsCode() {
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QString, text);
        Rig r;
        QVERIFY(r.setUp());
        r.list()->setFocus();
        QTest::keyClick(r.list(), Qt::Key(key));
        QCOMPARE(r.list()->currentText(), name);
        QCOMPARE(r.edit()->text(), text);
        // After a pause, the fake must have received no bytes at all from the selection.
        QTest::qWait(100);
        QVERIFY(r.sim.received().empty());
    }

    // BtSend sends the typed code, unshifted.
    void sendTypedCode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("code");
        QTest::newRow("64") << "64" << QStringList{} << 64;
        QTest::newRow("0") << "0" << QStringList{} << 0;
        QTest::newRow("255") << "255" << QStringList{} << 255;
        // A leading "$" reads the rest as hexadecimal, so "$2C" sends 44.
        QTest::newRow("hex") << "$2C" << QStringList{} << 44;
        // After #, the typed 5 goes out as 5, not 47.
        QTest::newRow("modifier not applied") << "5" << QStringList{"IrBtn_SHARP"} << 5;
    }
    void sendTypedCode() {
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        QFETCH(int, code);
        Rig r;
        QVERIFY(r.setUp());
        for (const QString &c : before)
            r.click(c);
        r.edit()->setText(text);
        r.click("BtSend");
        QVERIFY(r.waitKeys(1));
        QTest::qWait(50);
        QCOMPARE(r.keys(), Codes{code});
    }

    // A code one byte cannot hold, or a text that is no number, is refused with a message; nothing goes out.
    void sendRefuses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The range message ends with the text exactly as typed.
        const QString range = QString::fromUtf8("보낼 코드는 0부터 255까지의 숫자여야 합니다: ");
        QTest::newRow("256") << "256" << range + "256";
        QTest::newRow("300") << "300" << range + "300";
        QTest::newRow("-1") << "-1" << range + "-1";
        // $100 is 256 and so lies outside the byte range.
        QTest::newRow("hex above a byte") << "$100" << range + "$100";
        const QString notANumber = QString::fromUtf8("\"%1\"은(는) 올바른 정수가 아닙니다.");
        QTest::newRow("empty") << "" << QString::fromUtf8("정수가 있어야 할 곳이 비어 있습니다.");
        QTest::newRow("letters") << "abc" << notANumber.arg("abc");
        // The blank is not trimmed, so "7 " counts as no integer.
        QTest::newRow("trailing blank") << "7 " << notANumber.arg("7 ");
        // Named as typed, also with a character that code page 949 cannot hold.
        const QString beyond = QString::fromUtf8("7\u00e9\U0001F600");
        QTest::newRow("beyond code page 949") << beyond << notANumber.arg(beyond);
    }
    void sendRefuses() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        Rig r;
        QVERIFY(r.setUp());
        r.edit()->setText(text);
        r.click("BtSend");
        // Exactly one message is expected for the refused send.
        QCOMPARE(r.dialogs.messages, QStringList{message});
        // The next send arrives alone, so the refused one sent nothing.
        r.edit()->setText("9");
        r.click("BtSend");
        QVERIFY(r.waitKeys(1));
        QTest::qWait(50);
        QCOMPARE(r.keys(), Codes{9});
    }

    // A remote key sent in direct mode must first leave that mode, both in the fake and in the
    // window's link state.
    void keyInDirectModeLeavesItFirst() {
        Rig r;
        QVERIFY(r.setUp());
        r.w->link.SetDirectMode(true);
        QVERIFY(QTest::qWaitFor([&] { return r.sim.directMode; }, 5000));
        QCOMPARE(r.w->link.DirectMode, uint8_t(1));
        // The received bytes are cleared so the leave frame can be checked as the very first bytes
        // after the click.
        r.sim.clearReceived();
        r.click("IrBtn_U");
        QVERIFY(r.waitKeys(1));
        // IrBtn_U is at index 3, so it sends 4.
        QCOMPARE(r.keys(), Codes{4});
        QVERIFY(!r.sim.directMode);
        QCOMPARE(r.w->link.DirectMode, uint8_t(0));
        const std::vector<uint8_t> leave(kv::LeaveDirectModeFrame.begin(), kv::LeaveDirectModeFrame.end());
        const std::vector<uint8_t> &got = r.sim.received();
        QVERIFY(got.size() >= leave.size());
        QVERIFY(std::equal(leave.begin(), leave.end(), got.begin()));
    }

    // Keys clicked while a controller reply is awaited would break into that exchange: they go out
    // once it has ended, in the order clicked, and nobody is told to try again. The zero-point page's
    // basic-posture key (BitBtn1, code 4) waits among them.
    void keysDuringExchangeFollowIt() {
        Rig r;
        QVERIFY(r.setUp());
        // The 300 ms reply delay keeps the exchange open long enough for the clicks to land inside
        // it.
        r.sim.replyDelayMs = 300;
        // As soon as the fake has the read-version request, with no extra delay, the four clicks
        // happen while its reply is still pending.
        rig::onceReceived(
            r.sim, [&] { return rig::commandReceived(r.sim, kv::CmdReadVersion); }, 0,
            [&] {
                for (const char *key : {"IrBtn_A", "BitBtn1", "BtSend", "IrBtn_0"})
                    r.click(key);
            });
        std::array<uint8_t, 2> buf{};
        // The test runs the exchange itself, and it must still succeed with the clicks made during
        // it.
        QVERIFY(r.w->link.ControllerCommand(kv::CmdReadVersion, 1, 1, buf));
        QVERIFY(r.waitKeys(4));
        // The codes are A = 1, BitBtn1 = 4, BtSend with the starting text 7 = 7, and 0 = 21, in
        // click order.
        QCOMPARE(r.keys(), (Codes{1, 4, 7, 21}));
        QVERIFY(r.w->StatusBar1->currentMessage().isEmpty());
        QVERIFY(r.dialogs.messages.isEmpty());
        // Nothing came between the request and its reply: the keys follow the request's frame.
        const std::vector<uint8_t> &got = r.sim.received();
        // Five 16-byte frames arrive: the request first, then one frame for each of the four keys.
        QCOMPARE(got.size(), size_t(16) * 5);
        QCOMPARE(got[8], uint8_t(kv::CmdReadVersion));
    }

    // Keys clicked during the identification go out once it has ended.
    void keysDuringIdentificationFollowIt() {
        Rig r;
        QVERIFY(r.setUp(false));
        // The fake is started by hand and its port path typed in, so that clicking PortOpenBt runs
        // the identification under the test's control.
        QVERIFY(r.sim.start());
        r.sim.replyDelayMs = 100;
        r.w->ComPortBox->setEditText(QString::fromStdString(r.sim.portPath()));
        // 20 ms after the read-version request arrives, B is clicked in the middle of the
        // identification.
        rig::onceReceived(
            r.sim, [&] { return rig::commandReceived(r.sim, kv::CmdReadVersion); }, 20,
            [&] { r.click("IrBtn_B"); });
        r.click("PortOpenBt");
        QVERIFY(r.waitKeys(1));
        QCOMPARE(r.keys(), Codes{2});
        // The key's frame is the last one: after the memory queries that end the identification.
        const std::vector<uint8_t> &got = r.sim.received();
        QVERIFY(got.size() > 16);
        // Offset size - 16 + 8 is the command byte of the last frame.
        QCOMPARE(got[got.size() - 16 + 8], uint8_t(kv::CmdRemoteKey));
        QVERIFY(r.w->StatusBar1->currentMessage().isEmpty());
    }

    // Keys waiting for an exchange to end are dropped when the port closes meanwhile, whoever closes it:
    // nothing goes out after the close, and nothing is said.
    void queuedKeysGoWithThePort_data() {
        QTest::addColumn<QString>("closer");
        QTest::newRow("port button") << "PortOpenBt";
        QTest::newRow("sibling asks for the port") << "sibling";
        QTest::newRow("window closes") << "window";
    }
    void queuedKeysGoWithThePort() {
        QFETCH(QString, closer);
        Rig r;
        QVERIFY(r.setUp());
        r.sim.replyDelayMs = 300;
        rig::onceReceived(
            r.sim, [&] { return rig::commandReceived(r.sim, kv::CmdReadVersion); }, 0,
            [&] {
                r.click("IrBtn_A");
                r.click("IrBtn_B");
                // A handover release request from a sibling instance is one of the ways the port
                // gets closed.
                if (closer == "sibling")
                    emit r.w->handover.releaseRequested();
                else if (closer == "window")
                    r.w->close();
                else
                    r.click(closer);
            });
        std::array<uint8_t, 2> buf{};
        // The result is not checked, since the port is closed while the exchange is under way.
        r.w->link.ControllerCommand(kv::CmdReadVersion, 1, 1, buf);
        QVERIFY(!r.w->ApdComPort1.isOpen());
        // The 100 ms pause gives any dropped key time to show up if it had been sent.
        QTest::qWait(100);
        QVERIFY(r.sim.remoteKeys.empty());
        QVERIFY(r.dialogs.messages.isEmpty());
        // Opened again, the port does not carry them over.
        if (closer != "window") {
            r.click("PortOpenBt");
            QVERIFY(r.w->ApdComPort1.isOpen());
            QTest::qWait(100);
            QVERIFY(r.sim.remoteKeys.empty());
        }
    }

    void closedPortSendsNothing() {
        Rig r;
        QVERIFY(r.setUp(false));
        for (const char *k : {"IrBtn_A", "IrBtn_SHARP", "IrBtn_0"})
            r.click(k);
        QVERIFY(r.dialogs.messages.isEmpty());
        // The modifier still moves to 2 with the port closed, and no message is shown.
        QCOMPARE(r.w->st.RemoconShift, 2);
        QVERIFY(!r.w->ApdComPort1.isOpen());
    }
};

QTEST_MAIN(TestRemotePanel)
#include "test_remote.moc"
