// The self-diagnosis page driven through the window, against the fake controller.
#include "kvdeskwindow.h"
#include "windowrig.h"

#include "extdial.h"
#include "fakecontroller.h"
#include "memo.h"
#include "ui/dialogs.h"

#include "core/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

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

    // Each pass shows the summary of the pass before it, then this pass's IDs.
    void connectionCheckTwoPasses() {
        Rig r;
        QVERIFY(r.setUp(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        r.sim.modules[5].silent = true;
        DiagPage &p = r.page();
        r.click(p.BtStep1);
        QCOMPARE(p.BtStep1->text(), r.t("T98"));
        QVERIFY(!p.BtStep1->isEnabled());
        QVERIFY(!p.BtErrRead->isEnabled());

        const QString ids = " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
        QVERIFY(QTest::qWaitFor([&] { return r.memoText().endsWith(ids); }, 10000));
        QCOMPARE(r.memoLines(), QStringList({r.t("T85"), r.t("T86"), ids}));
        QVERIFY(r.formatOf(r.t("T85")).fontWeight() == QFont::Bold);
        QVERIFY(p.BtStep2->isEnabled());
        QCOMPARE(r.w->st.ServoPositions[5], 444);
        QCOMPARE(r.w->st.ServoPositions[6], 127);
        QCOMPARE(r.formatOf(" 5").foreground().color(), QColor(Qt::red));
        QCOMPARE(r.formatOf(" 5").fontWeight(), int(QFont::Bold));
        QCOMPARE(r.formatOf(" 6").foreground().color(), QColor(Qt::blue));
        QCOMPARE(r.formatOf(" 6").fontWeight(), int(QFont::Normal));

        const QString second = r.t("T82") + " 1 " + r.t("T83");
        QVERIFY(QTest::qWaitFor([&] { return r.memoText().startsWith(second) && r.memoText().endsWith(ids); },
                                10000));
        QCOMPARE(r.memoLines(), QStringList({second, r.t("T84"), ids}));
        QCOMPARE(r.formatOf("  1").foreground().color(), QColor(Qt::red));

        r.click(p.BtStep1Stop);
        QCOMPARE(p.BtStep1->text(), r.t("T97"));
        QVERIFY(QTest::qWaitFor([&] { return !p.Timer2->isActive(); }, 5000));
        QVERIFY(p.BtStep1->isEnabled());
        QVERIFY(p.BtErrRead->isEnabled());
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
        r.click(p.BtStep2); // tests ID 0: unticked, silent
        QVERIFY(QTest::qWaitFor([&] { return !r.dialogs.messages.isEmpty(); }, 10000));
        QCOMPARE(r.dialogs.messages, QStringList({"vSM[ 0" + r.t("T88")}));
        QVERIFY(!p.Timer1->isActive());

        r.click(p.BtStep2);
        QCOMPARE(p.BtStep2->text(), r.t("T101") + "29" + r.t("T102"));
        QVERIFY(QTest::qWaitFor([&] { return r.moves(29, 3).size() >= 2; }, 10000));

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

    void dialMovesWithinTheModulesBounds() {
        Rig r;
        QVERIFY(r.setUp(1, {0}));
        r.sim.modules[0].min = 30;
        r.sim.modules[0].max = 220;
        DiagPage &p = r.page();
        p.ID0_PosDial->setPosition(25);
        QCOMPARE(p.ID0_PosLabel->text(), QString("25"));
        QCOMPARE(p.ID0_PosDial->MinPos(), 30);
        QCOMPARE(p.ID0_PosDial->MaxPos(), 220);
        QVERIFY(r.moves(0, 2).isEmpty());
        p.ID0_PosDial->setPosition(100);
        QCOMPARE(p.ID0_PosLabel->text(), QString("100"));
        QCOMPARE(r.moves(0, 2), QList<int>{100});
        QVERIFY(QTest::qWaitFor([&] { return r.sim.modules[0].position == 100; }, 5000));
        QCOMPARE(r.sim.modules[0].torque, uint8_t(2));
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

        // A module that does not answer: nothing shown.
        memo::clear(r.w->Memo1);
        p.CbVSM_ID->setCurrentIndex(12);
        r.click(p.BtChangeID);
        QVERIFY(r.memoText().isEmpty());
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
        QVERIFY(!r.w->StatusBar1->currentMessage().isEmpty());
        QCOMPARE(r.memoText(), before);
        QVERIFY(r.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestDiagPage)
#include "test_diag.moc"
