// The zero-point page driven through the window, against the fake controller.
#include "kvdeskwindow.h"
#include "windowrig.h"

#include "fakecontroller.h"
#include "specialfile.h"
#include "toldtexts.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

const QColor White(255, 255, 255), Red(255, 0, 0), Aqua(0, 255, 255);

struct Frame {
    uint8_t command;
    std::vector<uint8_t> data;
};

// Controller frames in what the fake received.
std::vector<Frame> frames(const std::vector<uint8_t> &b) {
    static const uint8_t head[8] = {0xFF, 0xFF, 0xAA, 0x55, 0xAA, 0x55, 0x37, 0xBA};
    std::vector<Frame> out;
    for (size_t i = 0; i + 15 <= b.size(); ++i) {
        if (!std::equal(head, head + 8, b.begin() + long(i)))
            continue;
        const size_t len =
            size_t(b[i + 10]) << 24 | size_t(b[i + 11]) << 16 | size_t(b[i + 12]) << 8 | b[i + 13];
        if (i + 15 + len > b.size())
            break;
        out.push_back(
            {b[i + 8], std::vector<uint8_t>(b.begin() + long(i) + 14, b.begin() + long(i + 14 + len))});
        i += 14 + len;
    }
    return out;
}

struct Rig {
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    kv::FakeController sim;
    std::unique_ptr<KvdeskWindow> w;

    bool setUp(bool open = true) {
        if (!dir.isValid())
            return false;
        w = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        w->show();
        if (!open)
            return true;
        return rig::connectToFake(*w, sim, dialogs, [&] { return w->diagPage->BtErrRead->isEnabled(); });
    }
    ZeroPointPage &page() const { return *w->zeroPage; }
    QLineEdit *edit(int id) const { return page().ZeroPointEdits[id]; }
    QColor colour(int id) const { return edit(id)->palette().color(QPalette::Base); }
    // Writes a file into the test folder and returns its path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }
    QByteArray readFile(const QString &name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void clickUp(int id) {
        QTest::mouseClick(page().UpDowns[id]->findChild<QToolButton *>("Up"), Qt::LeftButton);
    }
    std::vector<Frame> sent(uint8_t command) const {
        std::vector<Frame> out;
        for (const Frame &f : frames(sim.received()))
            if (f.command == command)
                out.push_back(f);
        return out;
    }
    void fillEdits(int value) {
        for (int id = 0; id < 31; ++id)
            edit(id)->setText(QString::number(value));
    }
    // Texts, colours and up-down positions of all edits, to see that nothing on the page changed.
    QStringList pageState() const {
        QStringList out;
        for (int id = 0; id < 31; ++id)
            out << edit(id)->text() + "|" + colour(id).name() + "|" +
                       QString::number(page().UpDowns[id]->position());
        return out;
    }
    // A page with something of everything: typed texts, an empty edit, colours, moved up-downs.
    void fillVariedPage() {
        for (int id = 0; id < 31; ++id) {
            edit(id)->setText(QString::number(100 + id));
            page().UpDowns[id]->setPosition(50 + id);
        }
        edit(2)->setText("abc");
        edit(6)->clear();
        w->link.state.ControllerZeroPoints[1] = 200;
        page().UpDownClick(1); // colours against 200
        w->link.state.ControllerZeroPoints[1] = 0;
    }
};

const QString ReadFailure = QString::fromUtf8("파일 읽기 실패입니다.");
// The refusal of a value one byte cannot hold in the edit of a module.
QString invalidModuleValue(int id, const QString &text) {
    return QString::fromUtf8(
               "Zero Point data invalid\nID %1의 값 \"%2\"은(는) 0부터 255까지의 숫자가 아닙니다.")
        .arg(QString::number(id), text);
}

// The same for a key of a file.
QString invalidKeyValue(const QString &key, const QString &text) {
    return QString::fromUtf8("%1 키의 값 \"%2\"은(는) 0부터 255까지의 숫자가 아닙니다.").arg(key, text);
}

} // namespace

class TestZeroPage : public QObject {
    Q_OBJECT
  private slots:
    void layoutAndStart() {
        Rig r;
        QVERIFY(r.setUp(false));
        QCOMPARE(r.edit(16)->geometry().topLeft(), QPoint(9, 128));
        QCOMPARE(r.edit(30)->geometry().topLeft(), QPoint(527, 128));
        QCOMPARE(r.edit(30)->width(), 30);
        QCOMPARE(r.page().UpDowns[15]->geometry(), QRect(9 + 37 * 15, 64, 30, 29));
        QCOMPARE(r.page().UpDowns[16]->geometry(), QRect(9, 152, 30, 29));
        for (int id = 0; id < 31; ++id) {
            QVERIFY(r.edit(id)->text().isEmpty());
            QCOMPARE(r.page().UpDowns[id]->position(), int(DefaultZeroPoints[id]));
        }
    }

    // The up-down keeps its own position: a typed value does not move it, and an unknown controller
    // value leaves the colour alone.
    void upDownIsNotBoundToItsEdit() {
        Rig r;
        QVERIFY(r.setUp(false));
        r.edit(3)->setText("150");
        r.page().UpDowns[3]->setPosition(65);
        r.clickUp(3);
        QCOMPARE(r.edit(3)->text(), QString("66"));
        QCOMPARE(r.colour(3), White);
        r.page().UpDowns[4]->setPosition(254);
        r.clickUp(4);
        QCOMPARE(r.edit(4)->text(), QString("254"));
        r.page().UpDowns[4]->setPosition(-7);
        QCOMPARE(r.page().UpDowns[4]->position(), 1);
    }

    // Up and Down in an edit step its up-down as a click on its arrows does: the edit shows the up-down's
    // position, coloured against the controller's value once known; the up-down holds at its bounds.
    void arrowKeysStepTheUpDown_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("position");   // the up-down's before the key
        QTest::addColumn<int>("controller"); // the controller's known value, 0 unknown
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("up") << int(Qt::Key_Up) << 65 << 0 << "66" << White;
        QTest::newRow("down") << int(Qt::Key_Down) << 65 << 0 << "64" << White;
        QTest::newRow("up at the top") << int(Qt::Key_Up) << 254 << 0 << "254" << White;
        QTest::newRow("down at the bottom") << int(Qt::Key_Down) << 1 << 0 << "1" << White;
        QTest::newRow("up past the controller's") << int(Qt::Key_Up) << 127 << 127 << "128" << Red;
        QTest::newRow("down below the controller's") << int(Qt::Key_Down) << 127 << 127 << "126" << Aqua;
    }
    void arrowKeysStepTheUpDown() {
        QFETCH(int, key);
        QFETCH(int, position);
        QFETCH(int, controller);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        Rig r;
        QVERIFY(r.setUp(false));
        for (int id : {3, 20}) {        // one of each row
            r.edit(id)->setText("150"); // typed: the up-down steps from its own position
            r.page().UpDowns[id]->setPosition(position);
            r.w->link.state.ControllerZeroPoints[size_t(id)] = uint8_t(controller);
            r.edit(id)->setFocus();
            QTest::keyClick(r.edit(id), Qt::Key(key));
            QCOMPARE(r.edit(id)->text(), shown);
            QCOMPARE(r.colour(id), colour);
            QCOMPARE(r.page().UpDowns[id]->position(), shown.toInt());
        }
        QCOMPARE(r.edit(4)->text(), QString()); // the others stay
    }

    // What the file cannot hold never reaches an edit: a paste keeps its first line, and a character
    // outside code page 949 is refused with a message.
    void editsKeepWhatTheFileCanHold() {
        Rig r;
        QVERIFY(r.setUp(false));
        QLineEdit *e = r.edit(2);
        e->setFocus();
        QApplication::clipboard()->setText("12\n[RS-232]\nCOM Port=x");
        e->paste();
        QCOMPARE(e->text(), QString("12"));
        QTest::keyClicks(e, "3");
        QCOMPARE(e->text(), QString("123"));
        auto type = [e](const QString &text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
            QApplication::sendEvent(e, &press);
        };
        type(QString(QChar(0x0259)));
        QCOMPARE(e->text(), QString("123"));
        QCOMPARE(r.dialogs.messages,
                 QStringList{QString::fromUtf8("영점 파일에 저장할 수 없는 문자입니다.")});
        type(QString::fromUtf8("가"));
        QCOMPARE(e->text(), QString::fromUtf8("123가"));

        // A refused character right after a paste inside the text keeps all of it.
        e->setText("XY");
        e->setCursorPosition(1);
        QApplication::clipboard()->setText("a\nb");
        e->paste();
        QCOMPARE(e->text(), QString("XaY"));
        e->end(false);
        type(QString(QChar(0x0259)));
        QCOMPARE(e->text(), QString("XaY"));

        // What the paste's cut drops is never looked at: no message for it.
        r.dialogs.messages.clear();
        e->clear();
        QApplication::clipboard()->setText(QString("7\n") + QChar(0x0259));
        e->paste();
        QCOMPARE(e->text(), QString("7"));
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // A zero point is never read from bytes that did not decode: a pasted U+FFFD is refused like any
    // character the file cannot hold, and never saved as "?".
    void pastedReplacementCharacterRefused() {
        Rig r;
        QVERIFY(r.setUp(false));
        QLineEdit *e = r.edit(2);
        e->setFocus();
        QTest::keyClicks(e, "12");
        QApplication::clipboard()->setText(QString(QChar::ReplacementCharacter));
        e->paste();
        QCOMPARE(e->text(), QString("12"));
        QCOMPARE(r.dialogs.messages,
                 QStringList{QString::fromUtf8("영점 파일에 저장할 수 없는 문자입니다.")});
        r.dialogs.files = {r.dir.filePath("zp.INI")};
        r.click(r.page().BtSaveFile);
        const QByteArray saved = r.readFile("zp.INI");
        QVERIFY2(saved.contains("ID2=12") && !saved.contains('?'), saved.constData());
    }

    void closedPortSaysSoAndSendsNothing() {
        Rig r;
        QVERIFY(r.setUp(false));
        r.fillEdits(100);
        r.click(r.page().BtZpRead);
        r.click(r.page().BtZpWrite);
        QCOMPARE(r.dialogs.messages, QStringList({"KVC port is not opened.", "KVC port is not opened."}));
        QCOMPARE(r.edit(0)->text(), QString("100"));
    }

    // A read fills edits, up-downs and controller values; later colours compare against them.
    void readThenDefaultsAndClicks() {
        Rig r;
        QVERIFY(r.setUp());
        for (int id = 0; id < 31; ++id)
            r.sim.zeroPoints[size_t(id)] = 127;
        r.sim.zeroPoints[0] = 130;
        r.sim.zeroPoints[7] = 0;
        r.edit(5)->setText("77");
        r.click(r.page().BtZpRead);
        QVERIFY(r.dialogs.messages.isEmpty());
        QCOMPARE(r.edit(0)->text(), QString("130"));
        QCOMPARE(r.edit(5)->text(), QString("127"));
        QCOMPARE(r.w->link.state.ControllerZeroPoints[0], uint8_t(130));
        // A 0 from the controller: shown, the up-down held at 1, the ID still counts as unknown.
        QCOMPARE(r.edit(7)->text(), QString("0"));
        QCOMPARE(r.page().UpDowns[7]->position(), 1);
        r.clickUp(7);
        QCOMPARE(r.edit(7)->text(), QString("2"));
        QCOMPARE(r.colour(7), White);

        r.click(r.page().BtSetDefault);
        QCOMPARE(r.edit(0)->text(), QString("124"));
        QCOMPARE(r.colour(0), Aqua);   // 124 < 130
        QCOMPARE(r.colour(20), White); // 127 = 127
        QCOMPARE(r.colour(1), Red);    // 202 > 127
        QCOMPARE(r.w->link.state.ControllerZeroPoints[0], uint8_t(130));
        QVERIFY(r.sent(kv::CmdWriteZeroPoints).empty());

        r.clickUp(20); // 127 -> 128 against 127
        QCOMPARE(r.edit(20)->text(), QString("128"));
        QCOMPARE(r.colour(20), Red);
    }

    // A read that is not answered says so and takes nothing the user typed or loaded.
    void failedReadKeepsTheEdits() {
        Rig r;
        QVERIFY(r.setUp());
        r.fillVariedPage();
        const QStringList before = r.pageState();
        r.sim.silentCommands = {kv::CmdReadZeroPoints};
        r.click(r.page().BtZpRead);
        QCOMPARE(r.dialogs.messages, QStringList({"Zero Point reading failed"}));
        QCOMPARE(r.pageState(), before);
        for (int id = 0; id < 31; ++id)
            QCOMPARE(r.w->link.state.ControllerZeroPoints[size_t(id)], uint8_t(0));
    }

    // The controller's cable pulled under a read or a write: the port's loss is told once, in the message
    // area, and no box blames the controller; the page keeps what it held.
    void deviceGoneUnderAnExchange_data() {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void deviceGoneUnderAnExchange() {
        QFETCH(bool, write);
        Rig r;
        QVERIFY(r.setUp());
        r.fillEdits(100);
        const QStringList before = r.pageState();
        r.sim.hangUpAfterBytes = long(r.sim.received().size()) + 1;
        r.click(write ? r.page().BtZpWrite : r.page().BtZpRead);
        QVERIFY(QTest::qWaitFor([&] { return !r.w->ApdComPort1.isOpen(); }, 2000));
        QVERIFY2(r.dialogs.messages.isEmpty(), qPrintable(r.dialogs.messages.join('\n')));
        QCOMPARE(r.w->Memo1->toPlainText().count(QString::fromUtf8("연결이 끊어졌습니다")), 1);
        QCOMPARE(r.pageState(), before);
    }

    void write_data() {
        QTest::addColumn<int>("emptyEdit");
        QTest::addColumn<int>("echoDiffersAt");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<int>>("lengths"); // data lengths of the write frames sent
        QTest::addColumn<int>("known");          // IDs with a known controller value afterwards

        const QString ok = "Zero Point writing successful!";
        QTest::newRow("full set taken") << -1 << -1 << false << ok << QList<int>{31} << 31;
        QTest::newRow("full set refused, 16 taken") << -1 << 20 << false << ok << QList<int>{31, 16} << 16;
        QTest::newRow("edit 20 empty: 16 sent") << 20 << -1 << false << ok << QList<int>{16} << 16;
        QTest::newRow("no answer to either")
            << -1 << -1 << true << "Zero Point writing failed." << QList<int>{31, 16} << 0;
        QTest::newRow("edit 5 empty: nothing sent")
            << 5 << -1 << false << "Zero Point data invalid" << QList<int>{} << 0;
    }
    void write() {
        QFETCH(int, emptyEdit);
        QFETCH(int, echoDiffersAt);
        QFETCH(bool, silent);
        QFETCH(QString, message);
        QFETCH(QList<int>, lengths);
        QFETCH(int, known);
        Rig r;
        QVERIFY(r.setUp());
        r.fillEdits(120);
        r.edit(3)->setText("0"); // both ends of a byte go out as they are
        r.edit(4)->setText("255");
        if (emptyEdit >= 0)
            r.edit(emptyEdit)->clear();
        r.sim.zeroEchoDiffersAt = echoDiffersAt;
        if (silent)
            r.sim.silentCommands = {kv::CmdWriteZeroPoints};

        r.click(r.page().BtZpWrite);
        QCOMPARE(r.dialogs.messages, QStringList({message}));
        const auto writes = r.sent(kv::CmdWriteZeroPoints);
        QList<int> got;
        for (const Frame &f : writes)
            got << int(f.data.size());
        QCOMPARE(got, lengths);
        if (!writes.empty()) {
            QCOMPARE(writes.front().data[3], uint8_t(0));
            QCOMPARE(writes.front().data[4], uint8_t(255));
        }
        // Direct mode is left before the values go out; a set refused as invalid sends nothing at all.
        const std::vector<uint8_t> leave{0xFF, 0xE0, 0xFB, 0x01, 0x00, 0x1A};
        const auto &rx = r.sim.received();
        QCOMPARE(std::search(rx.begin(), rx.end(), leave.begin(), leave.end()) != rx.end(),
                 !lengths.isEmpty());

        for (int id = 0; id < 31; ++id) {
            const uint8_t z = r.w->link.state.ControllerZeroPoints[size_t(id)];
            if (id < known) {
                QCOMPARE(z, uint8_t(id == 3 ? 0 : id == 4 ? 255 : 120));
                QCOMPARE(r.colour(id), White);
                QCOMPARE(r.page().UpDowns[id]->position(), id == 3 ? 1 : id == 4 ? 254 : 120);
            } else {
                QCOMPARE(z, uint8_t(0));
            }
        }
    }

    // A value one byte cannot hold, or text that is no number, in any edit stops a write before anything
    // goes out, and a save before the file is touched; both name the module and the value.
    void invalidEditStopsWriteAndSave_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("300") << 3 << "300";
        QTest::newRow("-1") << 4 << "-1";
        QTest::newRow("256 in the upper row") << 20 << "256";
        QTest::newRow("not a number") << 30 << "abc";
        QTest::newRow("number with text after it") << 0 << "12x";
        QTest::newRow("hex beyond a byte") << 9 << "$100";
    }
    void invalidEditStopsWriteAndSave() {
        QFETCH(int, id);
        QFETCH(QString, text);
        Rig r;
        QVERIFY(r.setUp());
        r.fillEdits(120);
        r.edit(id)->setText(text);
        r.edit(25)->clear(); // a short set is refused all the same
        const QString path = r.writeFile("zp.INI", "[LINK]\nID0=1\n");
        r.sim.clearReceived();
        r.click(r.page().BtZpWrite);
        r.dialogs.files = {path};
        r.click(r.page().BtSaveFile);
        const QString message = invalidModuleValue(id, text);
        QCOMPARE(r.dialogs.messages, QStringList({message, message}));
        QVERIFY(r.sim.received().empty());
        QCOMPARE(r.readFile("zp.INI"), QByteArray("[LINK]\nID0=1\n"));
        QCOMPARE(r.edit(id)->text(), text);
        for (int n = 0; n < 31; ++n)
            QCOMPARE(r.w->link.state.ControllerZeroPoints[size_t(n)], uint8_t(0));
    }

    // What the controller reported goes back as it came, 0 and 255 included.
    void readValuesWriteBack() {
        Rig r;
        QVERIFY(r.setUp());
        for (int id = 0; id < 31; ++id)
            r.sim.zeroPoints[size_t(id)] = uint8_t(id * 8);
        r.sim.zeroPoints[30] = 255;
        r.click(r.page().BtZpRead);
        r.click(r.page().BtZpWrite);
        QCOMPARE(r.dialogs.messages, QStringList({"Zero Point writing successful!"}));
        const auto writes = r.sent(kv::CmdWriteZeroPoints);
        QCOMPARE(writes.size(), size_t(1));
        QCOMPARE(writes.front().data, std::vector<uint8_t>(r.sim.zeroPoints.begin(), r.sim.zeroPoints.end()));
    }

    // A click while the read waits for its reply is refused: nothing is sent for it, the user is told.
    void clickDuringAnExchangeIsRefused() {
        Rig r;
        QVERIFY(r.setUp());
        r.fillEdits(120);
        r.sim.replyDelayMs = 300;
        QVERIFY(r.w->StatusBar1->currentMessage().isEmpty());
        bool clicked = false;
        QTimer::singleShot(100, r.w.get(), [&] {
            clicked = true;
            r.click(r.page().BtZpWrite);
        });
        r.click(r.page().BtZpRead);
        QVERIFY(clicked);
        QVERIFY(r.dialogs.messages.isEmpty());
        QVERIFY(r.sent(kv::CmdWriteZeroPoints).empty());
        QCOMPARE(r.sent(kv::CmdReadZeroPoints).size(), size_t(1));
        QCOMPARE(r.edit(0)->text(), QString::number(r.sim.zeroPoints[0]));
        QCOMPARE(r.w->StatusBar1->currentMessage(), rig::controllerBusyText());
    }

    void loadColoursAgainstPreviousText() {
        Rig r;
        QVERIFY(r.setUp(false));
        const QString path = r.writeFile(
            "zp.INI", "[Other]\nx=1\n[LINK]\nID0=100\nID1=100\nID2=100\nID3=255\nID4=100\nID5=100\n");
        r.edit(0)->setText("90");  // 90 < 100: red
        r.edit(1)->setText("356"); // more than 100, even if its low byte is 100: aqua
        r.edit(2)->setText("110"); // aqua
        r.edit(4)->setText("abc"); // nothing to compare with: white, and the load goes on
        r.edit(5)->setText("100"); // white
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        QVERIFY(r.dialogs.messages.isEmpty());
        QCOMPARE(r.colour(0), Red);
        QCOMPARE(r.colour(1), Aqua);
        QCOMPARE(r.colour(2), Aqua);
        QCOMPARE(r.colour(4), White);
        QCOMPARE(r.colour(5), White);
        QCOMPARE(r.edit(3)->text(), QString("255"));
        QCOMPARE(r.page().UpDowns[3]->position(), 254);
        QCOMPARE(r.edit(4)->text(), QString("100"));
        QCOMPARE(r.edit(30)->text(), QString("127")); // missing key
        QCOMPARE(r.colour(30), White);                // was empty
        QCOMPARE(r.w->link.state.ControllerZeroPoints[0], uint8_t(0));
    }

    // A load is all or nothing: a file that is missing, cannot be read, is no zero-point file or holds a
    // value one byte cannot hold is refused, naming the file (and the key), and the page keeps its values.
    void loadIsRefusedWhole_data() {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QString>("reason");   // what the message adds after the file's name
        const QByteArray good = "[LINK]\r\nID0=10\r\nID1=11\r\n";
        QTest::newRow("missing file") << QByteArray() << QString::fromUtf8("파일이 없습니다.");
        QTest::newRow("no [LINK] section") << QByteArray("[RS-232]\r\nCOM Port=/dev/ttyUSB0\r\n")
                                           << QString::fromUtf8("영점 값([LINK])이 없는 파일입니다.");
        QByteArray utf16("\xFF\xFE", 2);
        for (const char c : good)
            utf16 += QByteArray(1, c) + QByteArray(1, '\0');
        QTest::newRow("UTF-16 text") << utf16
                                     << QString::fromUtf8(
                                            "텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
        QTest::newRow("300 for ID3") << good + "ID3=300\r\n" << invalidKeyValue("ID3", "300");
        QTest::newRow("-1 for ID30") << good + "ID30=-1\r\n" << invalidKeyValue("ID30", "-1");
        QTest::newRow("not a number, last key") << good + "ID30=1O\r\n" << invalidKeyValue("ID30", "1O");
        QTest::newRow("empty value") << good + "ID9=\r\n" << invalidKeyValue("ID9", "");
    }
    void loadIsRefusedWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        Rig r;
        QVERIFY(r.setUp(false));
        const QString path = bytes.isEmpty() ? r.dir.filePath("zp.INI") : r.writeFile("zp.INI", bytes);
        r.fillVariedPage();
        const QStringList before = r.pageState();
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.dialogs.messages, QStringList{ReadFailure + "\n" + path + "\n" + reason});
        QCOMPARE(r.pageState(), before);
        QCOMPARE(r.readFile("zp.INI"), bytes);
    }

    // A file that is there but gives an input/output error when read (this process's own memory, read from
    // address 0) is refused, also for root.
    void loadOfAFileThatFailsToReadIsRefused() {
        Rig r;
        QVERIFY(r.setUp(false));
        r.fillVariedPage();
        const QStringList before = r.pageState();
        const QString path = "/proc/self/mem";
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.dialogs.messages.size(), 1);
        QVERIFY(r.dialogs.messages[0].startsWith(ReadFailure + "\n" + path + "\n"));
        QCOMPARE(r.pageState(), before);
    }

    // A file that starts with the UTF-8 mark twice is never taken as one without its first section: it
    // loads its values, or it is refused and the page keeps its own.
    void loadThroughADoubledMark() {
        Rig r;
        QVERIFY(r.setUp(false));
        QByteArray text = "\xEF\xBB\xBF\xEF\xBB\xBF[LINK]\r\n";
        for (int id = 0; id < 31; ++id)
            text += "ID" + QByteArray::number(id) + "=" + QByteArray::number(100 + id) + "\r\n";
        const QString path = r.writeFile("zp.INI", text);
        r.fillVariedPage();
        const QStringList before = r.pageState();
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        if (r.dialogs.messages.isEmpty()) {
            for (int id = 0; id < 31; ++id)
                QCOMPARE(r.edit(id)->text(), QString::number(100 + id));
        } else {
            QCOMPARE(r.dialogs.messages.size(), 1);
            QVERIFY(r.dialogs.messages[0].startsWith(ReadFailure + "\n" + path + "\n"));
            QCOMPARE(r.pageState(), before);
        }
        QCOMPARE(r.readFile("zp.INI"), text);
    }

    // A UTF-8 byte-order mark, as text editors often write, hides nothing of the first section; a save over
    // the file keeps it.
    void loadAndSaveThroughAByteOrderMark_data() {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("plain") << QByteArray();
        QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF");
    }
    void loadAndSaveThroughAByteOrderMark() {
        QFETCH(QByteArray, mark);
        Rig r;
        QVERIFY(r.setUp(false));
        QByteArray text = mark + "[LINK]\r\n";
        for (int id = 0; id < 31; ++id)
            text += "ID" + QByteArray::number(id) + "=" + QByteArray::number(100 + id) + "\r\n";
        const QString path = r.writeFile("zp.INI", text);
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        for (int id = 0; id < 31; ++id)
            QCOMPARE(r.edit(id)->text(), QString::number(100 + id));
        r.edit(0)->setText("90");
        r.dialogs.files = {path};
        r.click(r.page().BtSaveFile);
        QVERIFY(r.dialogs.messages.isEmpty());
        QCOMPARE(r.readFile("zp.INI"), QByteArray(text).replace("ID0=100", "ID0=90"));
    }

    // Only a regular file is loaded, and not one far too large for zero points: anything else of the name
    // chosen is refused as a missing file is, and the page stays as it was.
    void loadOfNoFileIsRefused_data() { noFileRows(); }
    void loadOfNoFileIsRefused() {
        QFETCH(QString, kind);
        Rig r;
        QVERIFY(r.setUp(false));
        const QString path = r.dir.filePath("x.INI");
        std::unique_ptr<FedFifo> fifo;
        if (!placeNoFileRow(path, "[LINK]\r\nID0=10\r\n", fifo))
            return;
        r.edit(0)->setText("200");
        r.dialogs.files = {path};
        r.click(r.page().BtLoadFile);
        QVERIFY(!fifo || !fifo->wasRead());
        const QString why = kind == "<large>" ? QString::fromUtf8("16 MiB보다 큰 파일입니다.")
                                              : QString::fromUtf8("일반 파일이 아닙니다.");
        QCOMPARE(r.dialogs.messages, QStringList{ReadFailure + "\n" + path + "\n" + why});
        QCOMPARE(r.edit(0)->text(), QString("200"));
        QVERIFY(r.edit(1)->text().isEmpty());
    }

    // The open dialog takes any name; the page's rules decide what it means.
    void loadTakesAnyNameTyped() {
        QFileDialog real;
        kv::setUpOpenDialog(real, kv::OpenName::Any);
        QCOMPARE(real.fileMode(), QFileDialog::AnyFile);
        QCOMPARE(real.acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(real.defaultSuffix().isEmpty());                    // the page completes the extension itself
        QVERIFY(real.testOption(QFileDialog::DontUseNativeDialog)); // a desktop's may want existing files
        kv::setUpOpenDialog(real, kv::OpenName::Existing);
        QCOMPARE(real.fileMode(), QFileDialog::ExistingFile);
        QVERIFY(!real.testOption(QFileDialog::DontUseNativeDialog));

        Rig r;
        QVERIFY(r.setUp(false));
        r.writeFile("zp.INI", "[LINK]\nID0=10\n");
        const QString typed = r.dir.filePath("zp");
        // The first use takes the name as typed: there is no file "zp".
        const QString nowhere = r.dir.filePath("nowhere.INI");
        r.dialogs.files = {typed, typed, nowhere};
        r.edit(0)->setText("55");
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.edit(0)->text(), QString("55"));
        // From then on the dialog completes a name without extension with ".INI".
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.edit(0)->text(), QString("10"));
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.edit(0)->text(), QString("10"));
        QCOMPARE(r.dialogs.openNames, QList<kv::OpenName>(3, kv::OpenName::Any));
        const QString missing = QString::fromUtf8("\n파일이 없습니다.");
        QCOMPARE(r.dialogs.messages,
                 QStringList({ReadFailure + "\n" + typed + missing, ReadFailure + "\n" + nowhere + missing}));
    }

    void saveReplacesTheExtensionAndKeepsOtherSections() {
        Rig r;
        QVERIFY(r.setUp(false));
        r.writeFile("zp.INI", "[Keep]\na=b\n[LINK]\nID0=1\n");
        r.edit(0)->setText("0x1F"); // saved as typed
        r.edit(1)->setText("60");
        r.dialogs.files = {r.dir.filePath("zp.txt")};
        r.click(r.page().BtSaveFile);
        QVERIFY(!QFile::exists(r.dir.filePath("zp.txt")));
        const QString text = QString::fromLatin1(r.readFile("zp.INI"));
        QVERIFY(text.contains("[Keep]") && text.contains("a=b"));
        QVERIFY(text.contains("ID0=0x1F"));
        QVERIFY(text.contains("ID1=60"));
        QVERIFY(text.contains("ID30=127"));
        QVERIFY(!text.contains("ID0=1\n"));

        r.dialogs.files = {r.dir.filePath("plain")};
        r.click(r.page().BtSaveFile);
        QVERIFY(QFile::exists(r.dir.filePath("plain.INI")));
    }

    // A folder, a FIFO or a device of the name chosen is neither waited on nor written: the save fails at
    // once and says so, also when a reader would take what it wrote. A FIFO with a writer is not read either.
    void saveOntoNoFileFails_data() {
        noFileToSaveRows();
        QTest::newRow("FIFO with a writer") << "<fifo with writer>";
    }
    void saveOntoNoFileFails() {
        QFETCH(QString, kind);
        Rig r;
        QVERIFY(r.setUp(false));
        const QString path = r.dir.filePath("x.INI");
        std::unique_ptr<FedFifo> fifo;
        Listener listener;
        if (kind == "<fifo with writer>") {
            fifo = std::make_unique<FedFifo>(path, "[LINK]\r\nID0=10\r\n");
            QVERIFY(fifo->made());
        } else {
            QVERIFY(listener.place(path));
        }
        r.fillEdits(100);
        r.dialogs.files = {path};
        r.click(r.page().BtSaveFile);
        QVERIFY(!fifo || !fifo->wasRead());
        QCOMPARE(r.dialogs.messages,
                 QStringList{"Unable to write to " + path + QString::fromUtf8("\n일반 파일이 아닙니다.")});
        QCOMPARE(r.edit(0)->text(), QString("100"));
        QCOMPARE(listener.heard(), QByteArray());
    }

    // Saving onto an existing INI file in another letter case writes that file, so a load brings the values
    // back.
    void saveOntoAnExistingFileKeepsItsCase_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("name.ini") << "name.ini";
        QTest::newRow("name.Ini") << "name.Ini";
    }
    void saveOntoAnExistingFileKeepsItsCase() {
        QFETCH(QString, name);
        Rig r;
        QVERIFY(r.setUp(false));
        const QString path = r.writeFile(name, "[Keep]\na=b\n[LINK]\nID0=1\n");
        r.edit(0)->setText("77");
        r.dialogs.files = {path, path};
        r.click(r.page().BtSaveFile);
        QCOMPARE(QDir(r.dir.path()).entryList(QDir::Files), QStringList{name});
        r.edit(0)->setText("5");
        r.click(r.page().BtLoadFile);
        QCOMPARE(r.edit(0)->text(), QString("77"));
        const QByteArray text = r.readFile(name);
        QVERIFY(text.contains("[Keep]") && text.contains("a=b")); // updated in place
    }

    void basicPostureKeyGoesOutUnconditionally() {
        Rig r;
        QVERIFY(r.setUp());
        r.w->link.SetDirectMode(true);
        r.sim.clearReceived();
        r.click(r.page().BitBtn1);
        QVERIFY(QTest::qWaitFor([&] { return !r.sim.remoteKeys.empty(); }, 5000));
        QCOMPARE(r.sim.remoteKeys.back(), uint8_t(4));
        // No leave frame went before it.
        const std::vector<uint8_t> leave{0xFF, 0xE0, 0xFB, 0x01, 0x00, 0x1A};
        const auto &rx = r.sim.received();
        QVERIFY(std::search(rx.begin(), rx.end(), leave.begin(), leave.end()) == rx.end());
    }
};

QTEST_MAIN(TestZeroPage)
#include "test_zero.moc"
