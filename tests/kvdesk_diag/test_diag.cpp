// The self-diagnosis page driven through the window, against the fake controller.
#include "kvdeskwindow.h"
#include "windowrig.h"

#include "diagtexts.h"
#include "dialdrag.h"
#include "extdial.h"
#include "fakecontroller.h"
#include "memo.h"
#include "toldtexts.h"
#include "ui/dialogs.h"
#include "waitclicks.h"

#include "core/platform.h"
#include "link/controllerlink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Rig {
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    kv::FakeController sim;
    std::unique_ptr<KvdeskWindow> w;

    // platform: what the controller reports; modules: the IDs on the bus, all resting at 127.
    bool setUp(uint8_t platform, std::initializer_list<int> modules) {
        if (!dir.isValid())
            return false;
        w = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        w->show();
        sim.status.platform = platform;
        for (int id : modules)
            sim.modules[id] = {};
        return rig::connectToFake(*w, sim, dialogs, [&] { return page().BtErrRead->isEnabled(); });
    }
    DiagPage &page() const { return *w->diagPage; }
    QString memoText() const { return memo::plainText(w->Memo1); }
    QStringList memoLines() const { return memoText().split('\n'); }
    QString t(const char *key) const { return w->texts.q(key); }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Style of the last character of the first occurrence of text in the memo.
    QTextCharFormat formatOf(const QString &text) const {
        QTextCursor c = w->Memo1->document()->find(text);
        if (c.isNull())
            return {};
        QTextCursor at(w->Memo1->document());
        at.setPosition(c.selectionEnd());
        return at.charFormat();
    }

    // Positions of the move frames (FF, torque*32+id, pos, checksum) the fake received for one module.
    QList<int> moves(int id, int torque) const {
        const auto &b = sim.received();
        QList<int> out;
        const uint8_t d1 = uint8_t(torque * 32 + id);
        for (size_t i = 0; i + 3 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == d1 && b[i + 3] == ((d1 ^ b[i + 2]) & 0x7F) && b[i + 2] != 0xFF)
                out << b[i + 2];
        return out;
    }
};

} // namespace

class TestDiagPage : public QObject {
    Q_OBJECT
  private slots:
    void errorExplanation_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<QStringList>("lines"); // keys joined per line; "#ids" is the failing-ID list

        QTest::newRow("10 with mask 00 02 00 09")
            << 10 << 0x00020009u << QStringList{"T104|  |EC10", "   ID : | 0 3 17", "T105|  |EC10S"};
        QTest::newRow("11, IDs 30 and 31")
            << 11 << 0xC0000000u << QStringList{"T104|  |EC11", "   ID : | 30 31", "T105|  |EC11S"};
        QTest::newRow("1 with remedy") << 1 << 0u << QStringList{"T104|  |EC1", "T105|  |EC1S"};
        QTest::newRow("3 without remedy") << 3 << 0u << QStringList{"T104|  |EC3"};
        QTest::newRow("9 with an empty remedy") << 9 << 0u << QStringList{"T104|  |EC9", "T105|  "};
        QTest::newRow("255 alone") << 255 << 0u << QStringList{"EC255"};
        QTest::newRow("0: heading only") << 0 << 0u << QStringList{"T104|  "};
        QTest::newRow("13: heading only") << 13 << 0u << QStringList{"T104|  "};
    }
    void errorExplanation() {
        QFETCH(int, code);
        QFETCH(uint, mask);
        QFETCH(QStringList, lines);
        Rig r;
        QVERIFY(r.setUp(1, {}));
        r.sim.status.errorCode = uint8_t(code);
        r.sim.status.failMask = mask;
        r.click(r.page().BtErrRead);
        QStringList expected;
        for (const QString &line : lines) {
            QString s;
            for (const QString &part : line.split('|'))
                s += part.startsWith("T") || part.startsWith("EC") ? r.t(part.toLatin1().constData()) : part;
            expected << s;
        }
        QCOMPARE(r.memoLines(), expected);
        if (code == 10) {
            QCOMPARE(r.formatOf(" 0 3 17").foreground().color(), QColor(Qt::red));
            QCOMPARE(r.formatOf(r.t("EC10S")).foreground().color(), QColor(Qt::blue));
            QCOMPARE(r.formatOf(r.t("T105")).foreground().color(), QColor(Qt::black));
        }
        if (code == 255)
            QCOMPARE(r.formatOf(r.t("EC255")).foreground().color(), QColor(Qt::red));
    }

    // Without an accepted status the page says so, whatever code it held before; it explains none.
    void errorReadWithoutAnswer_data() {
        QTest::addColumn<int>("held");        // the code of the read before, answered
        QTest::addColumn<bool>("shortReply"); // the controller answers, with a 3-byte status
        QTest::newRow("held 255, silent") << 255 << false;
        QTest::newRow("held 10, silent") << 10 << false;
        QTest::newRow("held 255, a reply of the wrong length") << 255 << true;
    }
    void errorReadWithoutAnswer() {
        QFETCH(int, held);
        QFETCH(bool, shortReply);
        Rig r;
        QVERIFY(r.setUp(1, {}));
        r.sim.status.errorCode = uint8_t(held);
        r.click(r.page().BtErrRead);
        QCOMPARE(int(r.w->link.state.ControllerErrorCode), held);
        if (shortReply)
            r.sim.replyData[kv::CmdReadStatus] = {255, 1, 0};
        else
            r.sim.silentCommands.insert(kv::CmdReadStatus);
        const int asked = r.sim.commandCount(kv::CmdReadStatus);
        r.click(r.page().BtErrRead);
        QCOMPARE(r.sim.commandCount(kv::CmdReadStatus) - asked, 2); // both tries
        const QString said = diagtext::controllerNoAnswer(r.w->texts);
        QCOMPARE(r.memoText(), said);
        QCOMPARE(r.formatOf(said).foreground().color(), QColor(Qt::red));
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    void platformChoice_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QList<int>>("ticked");
        QList<int> all;
        for (int id = 0; id < 31; ++id)
            all << id;
        QList<int> pavo17;
        for (int id = 0; id <= 16; ++id)
            pavo17 << id;
        QTest::newRow("111: picture, no IDs") << 111 << "ImagePF111" << QList<int>{};
        QTest::newRow("4: logo, all IDs") << 4 << "ImageLogo" << all;
        QTest::newRow("6: logo, all IDs") << 6 << "ImageLogo" << all;
        QTest::newRow("0: logo, no IDs") << 0 << "ImageLogo" << QList<int>{};
        QTest::newRow("8: IDs 0 to 16") << 8 << "ImagePF008" << pavo17;
        QTest::newRow("160") << 160 << "ImagePF160" << QList<int>{0, 3, 6, 7, 8, 9, 10};
        QTest::newRow("200, not in the table: as 0") << 200 << "ImageLogo" << QList<int>{};
    }
    void platformChoice() {
        QFETCH(int, code);
        QFETCH(QString, picture);
        QFETCH(QList<int>, ticked);
        kv::ScriptedDialogs d;
        QTemporaryDir dir;
        KvdeskWindow w(d, dir.path());
        w.show();
        DiagPage &p = *w.diagPage;
        memo::addLine(w.Memo1, "before");
        p.DiagPfCb1->setCurrentIndex(kv::PlatformIndex(uint8_t(code)));
        p.DiagPfCb1Change();
        const auto shown = p.Panel4->findChildren<QWidget *>(QRegularExpression("^Image(Logo|PF)"));
        QStringList visible;
        for (QWidget *pic : shown)
            if (pic->isVisibleTo(p.Panel4))
                visible << pic->objectName();
        QCOMPARE(visible, QStringList{picture});
        QList<int> got;
        for (int id = 0; id < 31; ++id) {
            QVERIFY(p.IdCheckBoxes[id]->isEnabled());
            if (p.IdCheckBoxes[id]->isChecked())
                got << id;
        }
        QCOMPARE(got, ticked);
        // The memo is emptied only where the logo shows.
        QCOMPARE(memo::plainText(w.Memo1).contains("before"), picture != "ImageLogo");
    }

    void idCheckBoxesAtStart() {
        kv::ScriptedDialogs d;
        QTemporaryDir dir;
        KvdeskWindow w(d, dir.path());
        QCheckBox *seven = w.diagPage->IdCheckBoxes[7];
        QCOMPARE(seven->pos(), QPoint(100, 78));
        QCOMPARE(seven->text(), QString("7"));
        QVERIFY(!seven->isEnabled());
        QVERIFY(!seven->isChecked());
    }

    // Each pass shows the summary of the pass before it, then this pass's IDs; the first pass of a check
    // has no pass before it, so it shows its IDs alone and leaves step 2 as it was.
    void connectionCheckPasses_data() {
        QTest::addColumn<int>("silent"); // a ticked module that does not answer, -1 for none
        QTest::newRow("module 5 silent") << 5;
        QTest::newRow("all answer") << -1;
    }
    void connectionCheckPasses() {
        QFETCH(int, silent);
        Rig r;
        QVERIFY(r.setUp(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        if (silent >= 0)
            r.sim.modules[silent].silent = true;
        DiagPage &p = r.page();
        p.BtStep2->setEnabled(false);
        r.click(p.BtStep1);
        QCOMPARE(p.BtStep1->text(), r.t("T98"));
        QVERIFY(!p.BtStep1->isEnabled());
        QVERIFY(!p.BtErrRead->isEnabled());

        // The next pass empties the memo and writes a summary first, so the memo is this pass's alone.
        const QString ids = " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
        QVERIFY(QTest::qWaitFor([&] { return r.memoText() == ids; }, 10000));
        QVERIFY(!p.BtStep2->isEnabled());
        QCOMPARE(r.w->st.ServoPositions[6], 127);
        if (silent >= 0) {
            QCOMPARE(r.w->st.ServoPositions[silent], 444);
            QCOMPARE(r.formatOf(" 5").foreground().color(), QColor(Qt::red));
            QCOMPARE(r.formatOf(" 5").fontWeight(), int(QFont::Bold));
        }
        QCOMPARE(r.formatOf(" 6").foreground().color(), QColor(Qt::blue));
        QCOMPARE(r.formatOf(" 6").fontWeight(), int(QFont::Normal));

        const QStringList second = silent >= 0 ? QStringList{r.t("T82") + " 1 " + r.t("T83"), r.t("T84"), ids}
                                               : QStringList{r.t("T85"), r.t("T86"), ids};
        QVERIFY(QTest::qWaitFor([&] { return r.memoLines() == second; }, 10000));
        QCOMPARE(p.BtStep2->isEnabled(), silent < 0);
        if (silent >= 0)
            QCOMPARE(r.formatOf("  1").foreground().color(), QColor(Qt::red));
        else
            QVERIFY(r.formatOf(r.t("T85")).fontWeight() == QFont::Bold);

        r.click(p.BtStep1Stop);
        QCOMPARE(p.BtStep1->text(), r.t("T97"));
        QVERIFY(QTest::qWaitFor([&] { return !p.Timer2->isActive(); }, 5000));
        QVERIFY(p.BtStep1->isEnabled());
        QVERIFY(p.BtErrRead->isEnabled());

        // Started again, the check reads the modules before it sums anything up.
        bool summed = false;
        const auto watch = connect(r.w->Memo1, &QTextEdit::textChanged, r.w.get(), [&] {
            summed = summed || r.memoText().startsWith(r.t("T82")) || r.memoText().startsWith(r.t("T85"));
        });
        r.click(p.BtStep1);
        const bool read = QTest::qWaitFor([&] { return r.memoText() == ids; }, 10000);
        disconnect(watch);
        QVERIFY(read);
        QVERIFY(!summed);
        r.click(p.BtStep1Stop);
    }

    // A remote key clicked while a pass reads the modules goes out between two reads and takes the
    // controller out of direct mode: the reads after it still reach their modules, so no module that
    // answers is counted missing.
    void keyDuringAPassMissesNoModule() {
        Rig r;
        QVERIFY(r.setUp(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        DiagPage &p = r.page();
        auto *key = r.w->findChild<QPushButton *>("IrBtn_A");
        QVERIFY(key);
        rig::onceReceived(
            r.sim, [&] { return rig::receivedBytes(r.sim, rig::readPositionFrame(3)); }, 0,
            [&] { QTest::mouseClick(key, Qt::LeftButton); });
        r.click(p.BtStep1);
        const QString ids = " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
        // The pass after the key's sums it up.
        QVERIFY(QTest::qWaitFor([&] { return r.memoText().endsWith(ids) && r.memoText() != ids; }, 10000));
        r.click(p.BtStep1Stop);
        QCOMPARE(r.sim.remoteKeys, std::vector<uint8_t>{1});
        QCOMPARE(r.memoLines(), (QStringList{r.t("T85"), r.t("T86"), ids}));
        QCOMPARE(r.w->st.MissingCount, 0);
    }

    // With no ID ticked a pass reads nothing, so it has nothing to report: not "all recognised", and
    // step 2 stays as it was.
    void connectionCheckWithNothingTicked() {
        Rig r;
        QVERIFY(r.setUp(1, {0, 1}));
        DiagPage &p = r.page();
        for (QCheckBox *cb : p.IdCheckBoxes)
            if (cb)
                cb->setChecked(false);
        p.BtStep2->setEnabled(false);
        int passes = 0; // each pass empties the memo first
        connect(r.w->Memo1, &QTextEdit::textChanged, r.w.get(), [&] { passes += r.memoText().isEmpty(); });
        r.click(p.BtStep1);
        QVERIFY(QTest::qWaitFor([&] { return passes >= 3 && !r.memoText().isEmpty(); }, 10000));
        r.click(p.BtStep1Stop);
        QCOMPARE(r.memoText(), diagtext::noIdTicked());
        QVERIFY(!p.BtStep2->isEnabled());
    }

    // The module under test swings around its resting position, one step a tick; the memo shows the
    // value of the next move.
    void assemblyWiggle_data() {
        QTest::addColumn<int>("rest");
        QTest::addColumn<QList<int>>("moves");
        QTest::newRow("127") << 127
                             << QList<int>{128, 129, 130, 129, 128, 127, 126, 125, 124, 125, 126, 127, 128};
        QTest::newRow("253: held at 254")
            << 253 << QList<int>{254, 254, 254, 254, 254, 253, 252, 251, 250, 251, 252, 253, 254};
        QTest::newRow("1: held at 0") << 1 << QList<int>{2, 3, 4, 3, 2, 1, 0, 0, 0, 0, 0, 1, 2};
    }
    void assemblyWiggle() {
        QFETCH(int, rest);
        QFETCH(QList<int>, moves);
        Rig r;
        QVERIFY(r.setUp(1, {0, 1}));
        r.sim.modules[0].position = uint8_t(rest);
        DiagPage &p = r.page();
        p.BtStep2->setEnabled(true);
        p.Timer1->setInterval(0); // the ticks' pace does not matter here, only their count
        r.click(p.BtStep2);
        QCOMPARE(p.BtStep2->text(), r.t("T101") + "0" + r.t("T102"));
        QVERIFY(QTest::qWaitFor([&] { return r.moves(0, 3).size() >= moves.size(); }, 20000));
        r.click(p.BtStep2Stop);
        QCOMPARE(r.moves(0, 3).mid(0, moves.size()), moves);
        QCOMPARE(p.BtStep2->text(), r.t("T67"));
        QVERIFY(r.memoLines().value(0).startsWith(r.t("T90") + " [ 0 ]"));
        QVERIFY(r.memoLines().value(2).startsWith("  ID [ 0" + r.t("T93") + " " + QString::number(rest)));
        // The values shown after the position are, for each move sent, the move that follows it.
        const QList<int> sent = r.moves(0, 3);
        const QString third = r.memoLines().value(2);
        const QStringList shown = third.mid(third.indexOf('=') + 1).split(' ', Qt::SkipEmptyParts).mid(1);
        QVERIFY(!shown.isEmpty() && shown.size() <= sent.size());
        const qsizetype n = sent.size(), k = shown.size();
        for (qsizetype i = 0; i + 1 < k; ++i)
            QCOMPARE(shown[i].toInt(), sent[n - k + i + 1]);
        const int next = std::clamp(rest + DiagPage::WiggleOffsets[size_t(n % 12)], 0, 254);
        QCOMPARE(shown.back().toInt(), next);
    }

    // Once the values wrap the memo past five lines, it is emptied and the three lines written again.
    void assemblyMemoStaysWithinFiveLines() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.w->Memo1->setFixedWidth(400);
        DiagPage &p = r.page();
        p.BtStep2->setEnabled(true);
        p.Timer1->setInterval(0); // the ticks' pace does not matter here, only their count
        r.click(p.BtStep2);
        int most = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                most = std::max(most, memo::lineCount(r.w->Memo1));
                return r.moves(0, 3).size() >= 40;
            },
            30000));
        r.click(p.BtStep2Stop);
        QVERIFY(most <= 6);
        QVERIFY(r.memoLines().value(0).startsWith(r.t("T90")));
        const QString third = r.memoLines().value(2);
        QVERIFY(third.startsWith("  ID [ 0" + r.t("T93") + " 127 "));
        QVERIFY(third.split(' ', Qt::SkipEmptyParts).size() < 40);
    }

    // A click that moves the check on while a tick redraws the memo owns the next module: the tick stops and
    // the module it was testing stays passive.
    void clickDuringTheRedrawLeavesTheOldModule() {
        Rig r;
        QVERIFY(r.setUp(1, {0, 1}));
        DiagPage &p = r.page();
        for (int id = 0; id < 31; ++id)
            p.IdCheckBoxes[id]->setChecked(id <= 1);
        r.w->Memo1->setFixedWidth(400);
        bool wrapped = false, clicked = false;
        connect(r.w->Memo1, &QTextEdit::textChanged, r.w.get(), [&] {
            if (memo::lineCount(r.w->Memo1) > 5)
                wrapped = true;
            else if (wrapped && !clicked && r.memoText().isEmpty()) {
                // Runs when the redraw lets events through.
                clicked = true;
                QMetaObject::invokeMethod(p.BtStep2, &QPushButton::click, Qt::QueuedConnection);
            }
        });
        p.BtStep2->setEnabled(true);
        r.click(p.BtStep2);
        QVERIFY(QTest::qWaitFor([&] { return clicked && r.moves(1, 3).size() >= 2; }, 30000));
        r.click(p.BtStep2Stop);
        QCOMPARE(p.BtStep2->text(), r.t("T67"));
        QVERIFY(r.sim.modules[0].passive);
        QCOMPARE(r.sim.modules[0].io, uint8_t(0));
    }

    void memoLinesAndWrapping() {
        QTextEdit m;
        memo::addLine(&m, "a"); // an empty box: the line is closed
        memo::append(&m, "b");
        QCOMPARE(memo::plainText(&m), QString("a\nb"));
        memo::addLine(&m, "c"); // after open text: a new line that the next text continues
        memo::append(&m, "d");
        QCOMPARE(memo::plainText(&m), QString("a\nb\ncd"));
        QCOMPARE(memo::lineCount(&m), 3);
        memo::append(&m, "\n");
        QCOMPARE(memo::lineCount(&m), 3);

        memo::setStyle(&m, Qt::red, true);
        memo::clear(&m);
        memo::append(&m, "x");
        QCOMPARE(m.document()->firstBlock().begin().fragment().charFormat().foreground().color(),
                 QColor(Qt::black));

        m.setFixedSize(200, 92);
        QString longLine;
        for (int i = 0; i < 100; ++i)
            longLine += QString::number(100 + i) + ' ';
        memo::append(&m, longLine);
        const int hidden = memo::lineCount(&m);
        QVERIFY(hidden > 4);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QVERIFY(memo::lineCount(&m) >= hidden);
    }

    // Ticks after the port closed do nothing and stay scheduled.
    void ticksWaitWhileThePortIsClosed() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        DiagPage &p = r.page();
        p.BtStep2->setEnabled(true);
        r.click(p.BtStep2);
        QVERIFY(QTest::qWaitFor([&] { return r.moves(0, 3).size() >= 2; }, 10000));
        r.w->ApdComPort1.close();
        const QString memoBefore = r.memoText();
        QTest::qWait(400);
        QVERIFY(p.Timer1->isActive());
        QCOMPARE(r.memoText(), memoBefore);
    }

    void assemblyAdvancesThroughTickedIds() {
        Rig r;
        QVERIFY(r.setUp(110, {29, 30})); // platform 110 carries IDs 29 and 30; no module 0
        DiagPage &p = r.page();
        QCOMPARE(p.IdCheckBoxes[29]->isChecked(), true);
        QCOMPARE(p.IdCheckBoxes[0]->isChecked(), false);
        p.BtStep2->setEnabled(true);
        r.click(p.BtStep2); // starts at the first ticked ID
        QCOMPARE(p.BtStep2->text(), r.t("T101") + "29" + r.t("T102"));
        QVERIFY(QTest::qWaitFor([&] { return r.moves(29, 3).size() >= 2; }, 10000));
        QVERIFY(r.memoLines().value(0).startsWith(r.t("T90") + " [ 29 ]"));
        QVERIFY(!rig::receivedBytes(r.sim, rig::readPositionFrame(0)));

        r.click(p.BtStep2);
        QCOMPARE(p.BtStep2->text(), r.t("T101") + "30" + r.t("T102"));
        QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[29].passive; }, 5000));
        QCOMPARE(r.sim.modules[29].io, uint8_t(0));
        QVERIFY(QTest::qWaitFor([&] { return r.moves(30, 3).size() >= 1; }, 10000));

        r.click(p.BtStep2);
        QCOMPARE(p.BtStep2->text(), r.t("T67"));
        QCOMPARE(r.memoLines(), QStringList({r.t("T87"), ""}));
        QVERIFY(!p.BtStep2Stop->isEnabled());
        QTest::qWait(300);
        QVERIFY(!p.Timer1->isActive());
        QVERIFY(r.sim.modules[30].passive);
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // With no ID ticked there is nothing to test: the check says so and does not start.
    void assemblyWithNothingTicked() {
        Rig r;
        QVERIFY(r.setUp(0, {0})); // platform 0 ticks no ID
        DiagPage &p = r.page();
        QVERIFY(std::none_of(std::begin(p.IdCheckBoxes), std::end(p.IdCheckBoxes),
                             [](QCheckBox *c) { return c->isChecked(); }));
        r.click(p.BtStep2);
        QCOMPARE(r.memoText(), diagtext::noIdTicked());
        QCOMPARE(p.BtStep2->text(), r.t("T67"));
        QTest::qWait(300);
        QVERIFY(!p.Timer1->isActive());
        QVERIFY(r.moves(0, 3).isEmpty());
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // Starting one check stops the other, through its stop handler.
    void checksExcludeEachOther() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        DiagPage &p = r.page();
        r.click(p.BtStep2);
        QVERIFY(QTest::qWaitFor([&] { return r.moves(0, 3).size() >= 2; }, 10000));
        r.click(p.BtStep1);
        QCOMPARE(p.BtStep2->text(), r.t("T67"));
        QVERIFY(!p.Timer1->isActive());
        QVERIFY(!p.BtStep2Stop->isEnabled());
        QCOMPARE(p.BtStep1->text(), r.t("T98"));
        QVERIFY(p.Timer2->isActive());

        r.click(p.BtStep2);
        QCOMPARE(p.BtStep1->text(), r.t("T97"));
        QVERIFY(p.BtStep1->isEnabled());
        QCOMPARE(p.BtStep2->text(), r.t("T101") + "0" + r.t("T102"));
        QVERIFY(!p.Timer2->isActive());
        QVERIFY(p.Timer1->isActive());
    }

    // Once the module's bounds are read the dial runs from MinPos to MaxPos: a position outside them is
    // brought to the nearer one, and a drag over the whole travel sends every position of the bounds and
    // no other.
    void dialSpansTheModulesBounds() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        DiagPage &p = r.page();
        TExtDial *dial = p.ID0_PosDial;
        dial->setPosition(25);
        QCOMPARE(dial->MinPos(), 30);
        QCOMPARE(dial->MaxPos(), 220);
        QCOMPARE(p.ID0_PosLabel->text(), QString("30"));
        QCOMPARE(r.moves(0, 2), QList<int>{30});
        dial->setPosition(100);
        QCOMPARE(p.ID0_PosLabel->text(), QString("100"));
        QCOMPARE(r.moves(0, 2), (QList<int>{30, 100}));
        QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[0].position == 100; }, 5000));
        QCOMPARE(r.sim.modules[0].torque, uint8_t(2));

        // Two drags along a wide circle round the centre, in half-degree steps that never cross the
        // horizontal through the centre while refused: clockwise from the bottom past the upper end, then
        // back past the lower end.
        const QPointF centre(dial->CenterX(), dial->CenterY());
        auto mouse = [&](QEvent::Type type, double degrees) {
            const double rad = degrees * M_PI / 180;
            const QPoint pt = (centre + QPointF(std::cos(rad), std::sin(rad)) * 2000).toPoint();
            QMouseEvent e(type, QPointF(pt), dial->mapToGlobal(QPointF(pt)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(dial, &e);
        };
        r.sim.clearReceived();
        mouse(QEvent::MouseButtonPress, 90);
        for (double a = 90; a <= 300; a += 0.5)
            mouse(QEvent::MouseMove, a);
        mouse(QEvent::MouseButtonRelease, 300);
        QCOMPARE(dial->Position(), 220);
        mouse(QEvent::MouseButtonPress, 300);
        for (double a = 300; a >= 1; a -= 0.5)
            mouse(QEvent::MouseMove, a);
        mouse(QEvent::MouseButtonRelease, 1);
        QCOMPARE(dial->Position(), 30);
        QCOMPARE(p.ID0_PosLabel->text(), QString("30"));
        // Positions only fall on the way back, so the module reaches 30 after every other move.
        QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[0].position == 30; }, 5000));
        QSet<int> sent;
        for (int v : r.moves(0, 2))
            sent << v;
        QSet<int> bounds;
        for (int v = 30; v <= 220; ++v)
            bounds << v;
        QCOMPARE(sent, bounds);
    }

    // A module whose range nearly fills the dial's: a drag in a hand's steps near the knob takes it to
    // either end of its range.
    void dialReachesTheModulesEnds() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.sim.modules[0].min = 10;
        r.sim.modules[0].max = 250;
        DiagPage &p = r.page();
        TExtDial *dial = p.ID0_PosDial;
        dial->setPosition(128); // the bounds are read
        QCOMPARE(dial->MaxPos(), 250);
        for (const auto &[to, end] : {std::pair{470.0, 250}, std::pair{-100.0, 10}}) {
            rig::dragDial(*dial, 270, to, 24);
            QCOMPARE(p.ID0_PosLabel->text(), QString::number(end));
            QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[0].position == end; }, 5000));
        }
    }

    // The dial turned by keys moves the module as a drag does: each new position goes out as a move with
    // torque 2, the module's bounds read first when not yet known. At an end a key sends nothing more.
    // "[" and "]" (as the page tells) turn it whatever control of the sheet has the focus.
    void dialKeysMoveTheModule_data() {
        QTest::addColumn<QString>("focus"); // the control holding the focus
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("moves");
        QTest::newRow("arrows, the bounds read at the first")
            << "ID0_PosDial"
            << QList<int>{Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Down}
            << QList<int>{128, 129, 128, 127, 126};
        QTest::newRow("pages") << "ID0_PosDial"
                               << QList<int>{Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown}
                               << QList<int>{137, 147, 137};
        // End before the bounds are known turns to the dial's end; the module's bounds then bring it to 220.
        QTest::newRow("ends") << "ID0_PosDial" << QList<int>{Qt::Key_End,    Qt::Key_End,      Qt::Key_Right,
                                                             Qt::Key_PageUp, Qt::Key_Home,     Qt::Key_Left,
                                                             Qt::Key_Down,   Qt::Key_PageDown, Qt::Key_Home}
                              << QList<int>{220, 30};
        QTest::newRow("brackets on the dial")
            << "ID0_PosDial" << QList<int>{Qt::Key_BracketRight, Qt::Key_BracketLeft, Qt::Key_BracketLeft}
            << QList<int>{128, 127, 126};
        QTest::newRow("brackets from the ID list")
            << "CbVSM_ID" << QList<int>{Qt::Key_BracketLeft, Qt::Key_BracketLeft, Qt::Key_BracketRight}
            << QList<int>{126, 125, 126};
    }
    void dialKeysMoveTheModule() {
        QFETCH(QString, focus);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, moves);
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        DiagPage &p = r.page();
        r.w->PageControl1->setCurrentIndex(1);
        p.PageControl2->setCurrentIndex(1);
        r.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
        QWidget *focused = r.w->findChild<QWidget *>(focus);
        QVERIFY(focused);
        focused->setFocus(Qt::TabFocusReason);
        QVERIFY(focused->hasFocus());
        for (int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[0].position == moves.last(); }, 5000));
        QCOMPARE(r.moves(0, 2), moves);
        QCOMPARE(p.ID0_PosDial->Position(), moves.last());
        QCOMPARE(p.ID0_PosLabel->text(), QString::number(moves.last()));
        QCOMPARE(r.sim.modules[0].torque, uint8_t(2));
        QCOMPARE(p.ID0_PosDial->MinPos(), 30);
        QCOMPARE(p.ID0_PosDial->MaxPos(), 220);
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // Remote keys clicked while a job needs direct mode from one exchange to the next wait for the job's
    // end: the first while it waits for a module, the second while it enters direct mode again (or, where it
    // needs not, with its last frame). Every servo frame of the job reaches the modules, no module that
    // answers is taken for missing, and every key goes out, in order.
    void keysWaitForADirectModeJob_data() {
        QTest::addColumn<QString>("job");
        QTest::newRow("connection check") << "connection check";
        QTest::newRow("dial") << "dial";
        QTest::newRow("assembly check") << "assembly check";
        QTest::newRow("ID change") << "ID change";
    }
    void keysWaitForADirectModeJob() {
        QFETCH(QString, job);
        Rig r;
        QVERIFY(r.setUp(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        DiagPage &p = r.page();
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        for (int id = 0; id <= 30; ++id)
            p.IdCheckBoxes[id]->setChecked(job == "connection check" ? id < 16 : id == 0);
        std::vector<uint8_t> waiting, last;
        std::function<void()> start;
        if (job == "connection check") {
            waiting = rig::readPositionFrame(3);
            start = [&] { r.click(p.BtStep1); };
        } else if (job == "dial") {
            const uint8_t bounds[] = {0x12, 0x01, 0x01}, position[] = {100};
            waiting = kv::ServoFrame(0xE0, bounds);
            last = kv::ServoFrame(2 * 32 + 0, position);
            start = [&] { p.ID0_PosDial->setPosition(100); };
        } else if (job == "assembly check") {
            waiting = {0xFF, 0xE0, 0x64}; // the output write that comes before each move
            start = [&] { r.click(p.BtStep2); };
        } else {
            r.sim.modules.erase(9);
            p.CbVSM_ID->setCurrentIndex(4);
            p.CbVSM_NEW_ID->setCurrentIndex(9);
            const uint8_t change[] = {0x0C, 9, 9};
            waiting = rig::readPositionFrame(9);
            last = kv::ServoFrame(0xE4, change);
            start = [&] { r.click(p.BtChangeID); };
        }
        auto clickKey = [&] { QTest::mouseClick(r.w->findChild<QPushButton *>("IrBtn_A"), Qt::LeftButton); };
        rig::onceReceived(
            r.sim, [&] { return rig::receivedBytes(r.sim, waiting); }, 0, clickKey);
        rig::onceReceived(
            r.sim,
            [&] {
                return r.sim.commandCount(kv::CmdEnterDirectMode) >= 2 ||
                       (!last.empty() && rig::receivedBytes(r.sim, last));
            },
            0, clickKey);
        bool missing = false; // a pass summed up a module as missing
        connect(r.w->Memo1, &QTextEdit::textChanged, r.w.get(),
                [&] { missing = missing || r.memoText().contains(r.t("T82")); });
        start();
        QVERIFY(QTest::qWaitFor([&] { return r.sim.remoteKeys.size() >= 2; }, 10000));

        // The checks run on: two more passes, or moves, after the keys.
        auto count = [&](const std::vector<uint8_t> &bytes) {
            const auto &got = r.sim.received();
            int n = 0;
            for (auto it = got.begin();
                 (it = std::search(it, got.end(), bytes.begin(), bytes.end())) != got.end(); ++it)
                ++n;
            return n;
        };
        if (job == "connection check") {
            const int passes = count(rig::readPositionFrame(15));
            QVERIFY(QTest::qWaitFor([&] { return count(rig::readPositionFrame(15)) >= passes + 2; }, 10000));
            r.click(p.BtStep1Stop);
        } else if (job == "assembly check") {
            const qsizetype moves = r.moves(0, 3).size();
            QVERIFY(QTest::qWaitFor([&] { return r.moves(0, 3).size() >= moves + 2; }, 10000));
            r.click(p.BtStep2Stop);
        }
        QTest::qWait(50);
        QCOMPARE(std::vector<int>(r.sim.remoteKeys.begin(), r.sim.remoteKeys.end()),
                 (std::vector<int>{1, 1}));
        QCOMPARE(r.sim.unheardServoFrames, 0);
        QVERIFY(!missing);
        if (job == "dial")
            QCOMPARE(int(r.sim.modules[0].position), 100);
        if (job == "ID change")
            QCOMPARE(r.memoText(), r.t("T106") + " : 4 -> 9");
        QVERIFY(r.w->StatusBar1->currentMessage().isEmpty());
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    // Choosing another module gives the dial its whole travel back until that module's own bounds are read:
    // module 1 is reached below and above module 0's bounds, whether its own bounds are read or not.
    void dialTravelFollowsTheChosenModule_data() {
        QTest::addColumn<bool>("silent"); // module 1 does not answer the bounds request
        QTest::newRow("module 1 answers 0 to 255") << false;
        QTest::newRow("module 1 silent") << true;
    }
    void dialTravelFollowsTheChosenModule() {
        QFETCH(bool, silent);
        Rig r;
        QVERIFY(r.setUp(1, {0, 1}));
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        r.sim.modules[1].silent = silent;
        DiagPage &p = r.page();
        TExtDial *dial = p.ID0_PosDial;
        dial->setPosition(100);
        QCOMPARE(dial->MinPos(), 30);
        QCOMPARE(dial->MaxPos(), 220);

        p.CbVSM_ID->setCurrentIndex(1);
        p.CbVSM_IDChange();
        QCOMPARE(dial->MinPos(), 0);
        QCOMPARE(dial->MaxPos(), 254);
        dial->setPosition(10);
        dial->setPosition(240);
        QCOMPARE(dial->MinPos(), 0);
        QCOMPARE(dial->MaxPos(), 254);
        QCOMPARE(p.ID0_PosLabel->text(), QString("240"));
        QTRY_COMPARE(r.moves(1, 2), (QList<int>{10, 240}));
    }

    // Another robot on the port: the dial forgets the bounds of the last one's module.
    void dialTravelAfterTheNextOpening() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        DiagPage &p = r.page();
        TExtDial *dial = p.ID0_PosDial;
        dial->setPosition(100);
        QCOMPARE(dial->MaxPos(), 220);
        r.click(r.w->PortOpenBt);
        QVERIFY(!r.w->ApdComPort1.isOpen());
        r.sim.modules[0].min = 60;
        r.sim.modules[0].max = 200;
        r.click(r.w->PortOpenBt);
        QVERIFY(r.w->ApdComPort1.isOpen() && p.BtErrRead->isEnabled());
        QCOMPARE(dial->MinPos(), 0);
        QCOMPARE(dial->MaxPos(), 254);
        r.sim.clearReceived();
        dial->setPosition(40); // inside the last robot's bounds, below this one's
        QCOMPARE(dial->MinPos(), 60);
        QTRY_COMPARE(r.moves(0, 2), QList<int>{60});
    }

    void idChange() {
        Rig r;
        QVERIFY(r.setUp(1, {4}));
        DiagPage &p = r.page();
        p.CbVSM_ID->setCurrentIndex(4);
        p.CbVSM_IDChange();
        QCOMPARE(p.vSMIDLabel->text(), QString("ID[4] :"));
        r.w->st.DialBoundsKnown = 1;
        p.CbVSM_NEW_ID->setCurrentIndex(9);
        r.click(p.BtChangeID);
        QCOMPARE(r.memoText(), r.t("T106") + " : 4 -> 9");
        QCOMPARE(p.CbVSM_ID->currentIndex(), 9);
        QCOMPARE(p.vSMIDLabel->text(), QString("ID[9] :"));
        QCOMPARE(r.w->st.DialBoundsKnown, uint8_t(1)); // no change event
        QVERIFY(r.sim.modules.count(9) == 1);
        QVERIFY(r.dialogs.questions.isEmpty());
    }

    // The new ID answers already: asked first (the module's own ID is no clash). A change that gets no
    // answer says so.
    void idChangeClashAndSilence_data() {
        QTest::addColumn<QList<int>>("bus");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("answer"); // to the question, if one is asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("memo"); // "done", "silent" or "" (left as it was)
        QTest::newRow("taken, No") << QList<int>{1, 2} << 1 << 2 << int(kv::Dialogs::No) << true << "";
        QTest::newRow("taken, Yes") << QList<int>{1, 2} << 1 << 2 << int(kv::Dialogs::Yes) << true << "done";
        QTest::newRow("its own ID") << QList<int>{1} << 1 << 1 << int(kv::Dialogs::No) << false << "done";
        QTest::newRow("no answer") << QList<int>{} << 12 << 3 << int(kv::Dialogs::No) << false << "silent";
        QTest::newRow("taken, no answer")
            << QList<int>{3} << 12 << 3 << int(kv::Dialogs::Yes) << true << "silent";
    }
    void idChangeClashAndSilence() {
        QFETCH(QList<int>, bus);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, memo);
        Rig r;
        QVERIFY(r.setUp(1, {}));
        for (int id : bus)
            r.sim.modules[id] = {};
        DiagPage &p = r.page();
        p.CbVSM_ID->setCurrentIndex(from);
        p.CbVSM_NEW_ID->setCurrentIndex(to);
        memo::addLine(r.w->Memo1, "before");
        const QString before = r.memoText();
        r.dialogs.answers.push_back(kv::Dialogs::Answer(answer));
        r.click(p.BtChangeID);

        QCOMPARE(r.dialogs.questions, asked ? QStringList{diagtext::idTaken(to)} : QStringList{});
        const std::vector<uint8_t> change{0xFF, uint8_t(0xE0 + from), 0x0C, uint8_t(to), uint8_t(to)};
        QCOMPARE(rig::receivedBytes(r.sim, change), memo != "");
        const QString pair = QString::number(from) + " -> " + QString::number(to);
        if (memo == "done")
            QCOMPARE(r.memoText(), r.t("T106") + " : " + pair);
        else if (memo == "silent")
            QCOMPARE(r.memoText(), diagtext::idChangeNoAnswer() + " : " + pair);
        else
            QCOMPARE(r.memoText(), before);
        QCOMPARE(p.CbVSM_ID->currentIndex(), memo == "done" ? to : from);
        QVERIFY(r.dialogs.messages.isEmpty());
    }

    void closedPortDoesNothing() {
        kv::ScriptedDialogs d;
        QTemporaryDir dir;
        KvdeskWindow w(d, dir.path());
        DiagPage &p = *w.diagPage;
        for (QPushButton *b : {p.BtErrRead, p.BtStep1, p.BtStep2, p.BtChangeID})
            b->setEnabled(true);
        p.CbVSM_NEW_ID->setCurrentIndex(3);
        const QString before = memo::plainText(w.Memo1);
        for (QPushButton *b : {p.BtErrRead, p.BtStep1, p.BtStep2, p.BtChangeID})
            b->click();
        p.ID0_PosDial->setPosition(40);
        QCOMPARE(memo::plainText(w.Memo1), before);
        QCOMPARE(p.ID0_PosLabel->text(), QString("127"));
        QVERIFY(!p.Timer1->isActive() && !p.Timer2->isActive());
        QVERIFY(d.messages.isEmpty());
    }

    // A click while a controller reply is awaited would break into that exchange: refused, with the notice.
    void clickDuringAnExchangeIsRefused() {
        Rig r;
        QVERIFY(r.setUp(1, {}));
        r.click(r.page().BtErrRead);
        const QString before = r.memoText();
        r.sim.status.errorCode = 3; // a read that got through would show another explanation
        r.sim.replyDelayMs = 300;
        QVERIFY(r.w->StatusBar1->currentMessage().isEmpty());
        QTimer::singleShot(50, r.w.get(), [&] { r.click(r.page().BtErrRead); });
        std::array<uint8_t, 2> buf{};
        QVERIFY(r.w->link.ControllerCommand(kv::CmdReadVersion, 1, 1, buf));
        QCOMPARE(r.w->StatusBar1->currentMessage(), rig::controllerBusyText());
        QCOMPARE(r.memoText(), before);
        QVERIFY(r.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestDiagPage)
#include "test_diag.moc"
