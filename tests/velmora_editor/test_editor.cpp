// Velmora's statement editor and list commands, driven through the real window offscreen.
#include "controls.h"
#include "velmorawindow.h"

#include "core/actionfile.h"
#include "core/codepage.h"
#include "core/copybuffer.h"
#include "core/statementcode.h"
#include "ui/dialogs.h"
#include "ui/editbytes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using Bytes = QList<int>;
Q_DECLARE_METATYPE(Bytes)

namespace {

QString u(const char *s) {
    return QString::fromUtf8(s);
}

Bytes block(const kv::sStatement &st) {
    Bytes b;
    for (uint8_t v : st.ParamBlock())
        b << v;
    return b;
}

// A window with a new, empty document, as New leaves it.
struct Rig {
    kv::ScriptedDialogs d;
    QTemporaryDir dir;
    std::unique_ptr<VelmoraWindow> w;
    StatementEditor *e = nullptr;

    Rig() {
        w = std::make_unique<VelmoraWindow>(d, dir.path());
        e = w->editor;
        kv::sActionInfo &doc = *w->ActionInfo;
        doc.Platform = 1;
        doc.ActionName = "NoActionName";
        doc.StatementCount = 0;
        doc.Modified = true;
        kv::ProgramCopyBuffer().StBufferCount = 0;
        e->AddStSbtn->setEnabled(true);
        e->DelStSbtn->setEnabled(true);
        e->ListDirty = true;
        e->RefreshActionView();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    kv::sActionInfo &doc() { return *w->ActionInfo; }
    QTreeWidget *list() { return w->ListView1; }
    template <class T> T *find(const char *name) { return rig::find<T>(w.get(), name); }
    void click(const char *button) { QTest::mouseClick(find<QToolButton>(button), Qt::LeftButton); }
    // A user's choice of an item of a drop-down list.
    static void choose(QComboBox *cb, int index) {
        cb->setCurrentIndex(index);
        emit cb->activated(index);
    }
    void clickRow(int row) { rig::clickRow(list(), row); }
    // A press and release of any button on a row, as the user makes it (the selection is not cleared first).
    void mouseOnRow(int row, Qt::MouseButton button) {
        QTest::mouseClick(list()->viewport(), button, {},
                          list()->visualItemRect(list()->topLevelItem(row)).center());
    }
    void select(std::initializer_list<int> rows) {
        list()->clearSelection();
        for (int r : rows)
            list()->topLevelItem(r)->setSelected(true);
    }
    // n statements named S0.. with number 10 + i, kinds 0.
    void fill(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            kv::sStatement st;
            st.Number = 10 + i;
            st.Name = "S" + std::to_string(i);
            st.Description = "(null)";
            doc().Statements[i] = st;
        }
        doc().StatementCount = n;
        e->ListDirty = true;
        e->RefreshActionView();
    }
    QStringList names() {
        QStringList r;
        for (uint32_t i = 0; i < doc().StatementCount; ++i)
            r << QString::fromStdString(doc().Statements[i].Name);
        return r;
    }
    QString cell(int row, int col) { return list()->topLevelItem(row)->text(col); }
    QList<int> selectedRows() {
        QList<int> rows;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->isSelected())
                rows << i;
        return rows;
    }
    // What Save writes for the document.
    QByteArray saved() {
        doc().FilePath = QFile::encodeName(dir.path()).toStdString() + "/";
        doc().FileName = "saved.kva";
        click("SaveSbtn");
        QFile f(dir.filePath("saved.kva"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// A statement's name typed over what the name box shows, as a user fixes it.
void retype(QLineEdit *e, const QString &text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Keys typed into a spin edit over its whole text: \b is Backspace, \n Enter, ↑ and ↓ its arrows.
void typeKeys(QSpinBox *s, const QString &keys) {
    s->setFocus();
    QVERIFY(s->hasFocus());
    s->selectAll();
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(s, Qt::Key_Backspace);
        else if (c == QLatin1Char('\n'))
            QTest::keyClick(s, Qt::Key_Return);
        else if (c == QChar(0x2191))
            QTest::keyClick(s, Qt::Key_Up);
        else if (c == QChar(0x2193))
            QTest::keyClick(s, Qt::Key_Down);
        else
            QTest::keyClick(s, c.toLatin1());
    }
}

using Steps = std::function<void(Rig &)>;

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestEditor : public QObject {
    Q_OBJECT
  private slots:
    void addEncodesCondition_data();
    void addEncodesCondition();
    void addEncodesExecution_data();
    void addEncodesExecution();
    void addUpdateAndClick();
    void updateWritesTheStatementShown_data();
    void updateWritesTheStatementShown();
    void updateRightAfterAdd_data();
    void updateRightAfterAdd();
    void highlightedRowIsTheCurrentStatement_data();
    void highlightedRowIsTheCurrentStatement();
    void rowTexts();
    void refreshShowsDocument();
    void tabCaptionsFromLanguageFile();
    void boundsStayInOrder();
    void typedBoundsCountOnceTyped_data();
    void typedBoundsCountOnceTyped();
    void choosingBothBoundsOrdersThePair_data();
    void choosingBothBoundsOrdersThePair();
    void halfTypedNumber();
    void numberPastABoundIsRefused_data();
    void numberPastABoundIsRefused();
    void tabMovesOn_data();
    void tabMovesOn();
    void buttonsWorkByKeys_data();
    void buttonsWorkByKeys();
    void boundLeftByTabCounts_data();
    void boundLeftByTabCounts();
    void axisListShowsEdits();
    void accelPageAsItOpens();
    void colonRefused();
    void colonOverSelection_data();
    void colonOverSelection();
    void tabsFollowRead_data();
    void tabsFollowRead();
    void tabsAndCheckBoxes();
    void deleteSeveralRows();
    void deleteAgainDeletesTheHighlightedRow_data();
    void deleteAgainDeletesTheHighlightedRow();
    void pasteAndInsertPositions();
    void listKeys();
    void capacity();
};

// Condition pages: the controls set, the bytes Add stores, and the same bytes again after a click on
// the row (loaded back into the pages) and Update.
void TestEditor::addEncodesCondition_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("lists"); // indexes of the page's lists, in name order
    QTest::addColumn<QList<int>>("spins"); // values of the page's spin edits, in name order
    QTest::addColumn<Bytes>("cond");       // CondKind, P1..P4

    QTest::newRow("none") << 0 << QList<int>{} << QList<int>{} << Bytes{0, 0, 0, 0, 0};
    QTest::newRow("distance =") << 1 << QList<int>{0} << QList<int>{10, 30} << Bytes{1, 1, 10, 0, 0};
    QTest::newRow("distance <=") << 1 << QList<int>{1} << QList<int>{12, 30} << Bytes{1, 2, 12, 0, 0};
    QTest::newRow("distance upper") << 1 << QList<int>{2} << QList<int>{10, 30} << Bytes{1, 3, 0, 30, 0};
    QTest::newRow("distance between") << 1 << QList<int>{3} << QList<int>{10, 30} << Bytes{1, 4, 10, 30, 0};
    QTest::newRow("distance unchosen") << 1 << QList<int>{-1} << QList<int>{7, 9} << Bytes{1, 0, 7, 0, 0};
    QTest::newRow("sound between") << 2 << QList<int>{3} << QList<int>{100, 200} << Bytes{2, 4, 100, 200, 0};
    QTest::newRow("touch PF1 on") << 3 << QList<int>{0, 0} << QList<int>{} << Bytes{3, 1, 0, 0, 0};
    QTest::newRow("touch sensor2 off") << 3 << QList<int>{3, 1} << QList<int>{} << Bytes{3, 4, 1, 0, 0};
    QTest::newRow("touch on/off unchosen")
        << 3 << QList<int>{0, -1} << QList<int>{} << Bytes{3, 1, 255, 0, 0};
    QTest::newRow("remote star A off") << 4 << QList<int>{21, 1} << QList<int>{} << Bytes{4, 22, 1, 0, 0};
    QTest::newRow("remote sharp 0") << 4 << QList<int>{62, 0} << QList<int>{} << Bytes{4, 63, 0, 0, 0};
    // X between -1 and 2, Y not tested (lower 3), Z lower only from -5.
    QTest::newRow("accel") << 5 << QList<int>{3, 0, 1} << QList<int>{-1, 2, 3, 4, -5, 6}
                           << Bytes{5, 19, 47, 3, 11};
    // Every axis list unchosen: mode 3 each, only the lower codes.
    QTest::newRow("accel unchosen") << 5 << QList<int>{-1, -1, -1} << QList<int>{-7, 0, 0, 0, 7, 0}
                                    << Bytes{5, 63, 9, 0, 7};
}

void TestEditor::addEncodesCondition() {
    QFETCH(int, page);
    QFETCH(QList<int>, lists);
    QFETCH(QList<int>, spins);
    QFETCH(Bytes, cond);
    Rig r;
    const std::vector<std::vector<const char *>> listNames = {{},
                                                              {"C1P1_Cb"},
                                                              {"C2P1_Cb"},
                                                              {"C3P1_Cb", "C3P2_Cb"},
                                                              {"C4P1_Cb", "C4P2_Cb"},
                                                              {"C5P1_Cb", "C5P4_Cb", "C5P7_Cb"}};
    const std::vector<std::vector<const char *>> spinNames = {
        {},
        {"C1P2_Edit", "C1P3_Edit"},
        {"C2P2_Edit", "C2P3_Edit"},
        {},
        {},
        {"C5P2_Edit", "C5P3_Edit", "C5P5_Edit", "C5P6_Edit", "C5P8_Edit", "C5P9_Edit"}};
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(page);
    for (int i = 0; i < lists.size(); ++i)
        r.choose(r.find<QComboBox>(listNames[page][i]), lists[i]);
    for (int i = 0; i < spins.size(); ++i)
        r.find<QSpinBox>(spinNames[page][i])->setValue(spins[i]);

    r.click("AddStSbtn");
    QCOMPARE(r.doc().StatementCount, 1u);
    const Bytes expected = cond + Bytes{0, 0, 0, 0, 0};
    QCOMPARE(block(r.doc().Statements[0]), expected);

    // Another page and other values, then the row's click brings the statement back into the pages.
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(page == 0 ? 1 : 0);
    for (const char *n : listNames[page])
        r.find<QComboBox>(n)->setCurrentIndex(-1);
    r.clickRow(0);
    QCOMPARE(r.find<QTabWidget>("PageControl1")->currentIndex(), page);
    r.click("UpdateStSbtn");
    QCOMPARE(block(r.doc().Statements[0]), expected);
}

void TestEditor::addEncodesExecution_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("value");  // list index or spin value
    QTest::addColumn<Bytes>("exec"); // ExecKind, E1, E2
    QTest::newRow("none") << 0 << 0 << Bytes{0, 0, 0};
    QTest::newRow("motion 1") << 1 << 0 << Bytes{1, 1, 0};
    QTest::newRow("motion LED last") << 1 << 55 << Bytes{1, 56, 0};
    QTest::newRow("motion unchosen") << 1 << -1 << Bytes{1, 0, 0};
    QTest::newRow("sound 3") << 2 << 2 << Bytes{2, 3, 0};
    QTest::newRow("wait 1000") << 3 << 1000 << Bytes{3, 3, 232};
    QTest::newRow("wait 65535") << 3 << 65535 << Bytes{3, 255, 255};
    QTest::newRow("jump 5") << 4 << 5 << Bytes{4, 0, 5};
    QTest::newRow("jump 999") << 4 << 999 << Bytes{4, 3, 231};
}

void TestEditor::addEncodesExecution() {
    QFETCH(int, page);
    QFETCH(int, value);
    QFETCH(Bytes, exec);
    Rig r;
    auto *pc = r.find<QTabWidget>("PageControl2");
    pc->setCurrentIndex(page);
    if (page == 1)
        r.choose(r.find<QComboBox>("E1P1_Cb"), value);
    else if (page == 2)
        r.choose(r.find<QComboBox>("E2P1_Cb"), value);
    else if (page == 3)
        r.find<QSpinBox>("E3P1_Edit")->setValue(value);
    else if (page == 4)
        r.find<QSpinBox>("E4P1_Edit")->setValue(value);
    r.click("AddStSbtn");
    const Bytes expected = Bytes{0, 0, 0, 0, 0} + exec + Bytes{0, 0};
    QCOMPARE(block(r.doc().Statements[0]), expected);

    pc->setCurrentIndex(page == 0 ? 3 : 0);
    r.find<QSpinBox>("E3P1_Edit")->setValue(7);
    r.find<QComboBox>("E1P1_Cb")->setCurrentIndex(-1);
    r.clickRow(0);
    QCOMPARE(pc->currentIndex(), page);
    r.click("UpdateStSbtn");
    QCOMPARE(block(r.doc().Statements[0]), expected);
}

void TestEditor::addUpdateAndClick() {
    Rig r;
    QCOMPARE(r.e->StNameEdit->text(), u("ST000"));
    QVERIFY(!r.e->UpdateStSbtn->isEnabled());
    r.click("AddStSbtn");
    QCOMPARE(r.doc().Statements[0].Name, std::string("ST000"));
    QCOMPARE(r.doc().Statements[0].Number, 0u);
    QCOMPARE(r.list()->topLevelItemCount(), 1);
    QCOMPARE(r.cell(0, 0), u("0"));
    QCOMPARE(r.e->StNameEdit->text(), u("ST001"));
    QCOMPARE(r.e->StDescEdit->text(), QString());
    QVERIFY(r.e->UpdateStSbtn->isEnabled());
    QCOMPARE(r.find<QLabel>("TotalStLabel")->text(), u("1"));

    // Second: distance; third: sound, with a description.
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    r.click("AddStSbtn");
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(2);
    r.e->StDescEdit->setText(u("세 번째"));
    r.click("AddStSbtn");
    QCOMPARE(r.doc().StatementCount, 3u);
    QCOMPARE(r.doc().Statements[2].Number, 2u);
    QCOMPARE(r.doc().Statements[2].Description, kv::cp949FromUtf8("세 번째"));
    // The statement just added is the current one, and its row the highlighted one.
    QCOMPARE(r.w->CurSt, 2u);
    QCOMPARE(r.e->CurItem, r.list()->topLevelItem(2));
    QCOMPARE(r.selectedRows(), QList<int>{2});

    // A click loads the row; Update then writes that statement, which stays the current one.
    r.clickRow(1);
    QCOMPARE(r.w->CurSt, 1u);
    QCOMPARE(r.e->StNameEdit->text(), u("ST001"));
    QCOMPARE(r.find<QTabWidget>("PageControl1")->currentIndex(), 1);
    r.e->StNameEdit->setText(u("이름"));
    r.click("UpdateStSbtn");
    QCOMPARE(r.doc().Statements[1].Name, kv::cp949FromUtf8("이름"));
    QCOMPARE(r.w->CurSt, 1u);
    QCOMPARE(r.selectedRows(), QList<int>{1});

    // A click that selects nothing changes nothing.
    r.list()->clearSelection();
    r.w->CurSt = 2;
    r.e->ListView1Click();
    QCOMPARE(r.w->CurSt, 2u);

    // "(null)" shows as an empty name; left alone, Update keeps it (a file then keeps its bytes).
    r.doc().Statements[0].Name = "(null)";
    r.clickRow(0);
    QCOMPARE(r.e->StNameEdit->text(), QString());
    r.click("UpdateStSbtn");
    QCOMPARE(r.doc().Statements[0].Name, std::string("(null)"));

    // Update in an empty document does nothing at all.
    r.doc().StatementCount = 0;
    r.doc().Modified = false;
    r.e->RefreshActionView();
    QCOMPARE(r.list()->topLevelItemCount(), 0);
    QCOMPARE(r.e->StNameEdit->text(), u("ST000"));
    QCOMPARE(r.find<QTabWidget>("PageControl1")->currentIndex(), 0);
    r.click("UpdateStSbtn");
    QVERIFY(!r.doc().Modified);
}

// Whatever the way a statement became the one on screen, Update writes that statement and no other:
// the saved file differs from the one before only in the picked statement's texts.
void TestEditor::updateWritesTheStatementShown_data() {
    QTest::addColumn<Steps>("setup");
    QTest::addColumn<Steps>("pick"); // makes a statement the one shown, then edits its name
    QTest::addColumn<int>("target");

    const Steps twoAdded = [](Rig &r) {
        auto *pc1 = r.find<QTabWidget>("PageControl1");
        pc1->setCurrentIndex(1);
        Rig::choose(r.find<QComboBox>("C1P1_Cb"), 0);
        r.find<QSpinBox>("C1P2_Edit")->setValue(10);
        r.e->StNameEdit->setText(u("first"));
        r.click("AddStSbtn");
        pc1->setCurrentIndex(2);
        Rig::choose(r.find<QComboBox>("C2P1_Cb"), 1);
        r.find<QSpinBox>("C2P2_Edit")->setValue(50);
        r.e->StNameEdit->setText(u("secnod"));
        r.click("AddStSbtn");
    };
    const Steps three = [](Rig &r) {
        r.fill(3);
        r.e->UpdateStSbtn->setEnabled(true); // as Open leaves it
        for (uint32_t i = 0; i < 3; ++i)     // kinds that tell the statements apart
            r.doc().Statements[i].SetParamBlock(
                {uint8_t(i), uint8_t(i ? 1 : 0), 0, 0, 0, 3, 0, uint8_t(10 * i), 0, 0});
        r.e->ListDirty = true;
        r.e->RefreshActionView();
    };
    const Steps update = [](Rig &r) { r.click("UpdateStSbtn"); };
    const auto named = [](const char *name) {
        return [name](Rig &r) {
            retype(r.e->StNameEdit, u(name));
            r.click("UpdateStSbtn");
        };
    };
    QTest::newRow("add, add, update") << twoAdded << Steps(named("second")) << 1;
    QTest::newRow("click, update twice") << three << Steps([named](Rig &r) {
        r.clickRow(1);
        named("A")(r);
        named("B")(r);
    }) << 1;
    QTest::newRow("click, arrow down twice, update") << three << Steps([named](Rig &r) {
        r.clickRow(0);
        r.list()->setFocus();
        QTest::keyClick(r.list(), Qt::Key_Down);
        QTest::keyClick(r.list(), Qt::Key_Down);
        QCOMPARE(r.e->StNameEdit->text(), u("S2"));
        named("K")(r);
    }) << 2;
    QTest::newRow("add, arrow up, update") << twoAdded << Steps([named](Rig &r) {
        r.list()->setFocus();
        QTest::keyClick(r.list(), Qt::Key_Up);
        QCOMPARE(r.e->StNameEdit->text(), u("first"));
        named("U")(r);
    }) << 0;
    QTest::newRow("update after update") << three << Steps([update, named](Rig &r) {
        r.clickRow(2);
        update(r);
        named("Z")(r);
    }) << 2;
    // After a Delete the statement that took the deleted one's place is current, or the last one.
    const auto deleted = [three](int row) {
        return [three, row](Rig &r) {
            three(r);
            r.clickRow(row);
            r.click("DelStSbtn");
        };
    };
    const auto shows = [named](const char *shown, const char *name) {
        return [named, shown, name](Rig &r) {
            QCOMPARE(r.e->StNameEdit->text(), u(shown));
            named(name)(r);
        };
    };
    QTest::newRow("delete a middle row, update") << Steps(deleted(1)) << Steps(shows("S2", "D")) << 1;
    QTest::newRow("delete the last row, update") << Steps(deleted(2)) << Steps(shows("S1", "E")) << 1;
}

void TestEditor::updateWritesTheStatementShown() {
    QFETCH(Steps, setup);
    QFETCH(Steps, pick);
    QFETCH(int, target);
    Rig r;
    setup(r);
    kv::sActionInfo expected = r.doc();
    pick(r);
    // The picked statement takes the texts the editor shows (a "(null)" shown empty is stored empty).
    expected.Statements[size_t(target)].Name = kv::editBytes(r.e->StNameEdit);
    expected.Statements[size_t(target)].Description = kv::editBytes(r.e->StDescEdit);
    QCOMPARE(r.saved(), QByteArray::fromStdString(kv::ActionFileText(expected)));
    // The editor, the current statement and the highlighted row stay one statement.
    QCOMPARE(r.w->CurSt, uint32_t(target));
    QCOMPARE(r.selectedRows(), QList<int>{target});
    QCOMPARE(r.cell(target, 1), r.e->StNameEdit->text());
}

// After Add the boxes propose the next statement's name and an empty description. While they hold that
// proposal untouched, Update writes only the pages over the statement just added and the proposal stays
// for the next Add; a box the user edited is written as it shows.
void TestEditor::updateRightAfterAdd_data() {
    QTest::addColumn<Steps>("edit"); // between Add and Update
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("nextName"); // what the next Add takes
    const QString walk = u("Walk"), forward = u("go forward");
    QTest::newRow("pages only") << Steps([](Rig &) {}) << walk << forward << u("ST001");
    QTest::newRow("pages only, twice") << Steps([](Rig &r) {
        r.find<QSpinBox>("E3P1_Edit")->setValue(600);
        r.click("UpdateStSbtn");
        QCOMPARE(r.e->StNameEdit->text(), u("ST001"));
    }) << walk << forward << u("ST001");
    QTest::newRow("name typed") << Steps([](Rig &r) { retype(r.e->StNameEdit, u("Run")); }) << u("Run")
                                << forward << u("Run");
    QTest::newRow("description typed")
        << Steps([](Rig &r) { retype(r.e->StDescEdit, u("slow")); }) << walk << u("slow") << u("ST001");
    QTest::newRow("name cut") << Steps([](Rig &r) {
        r.e->StNameEdit->setFocus();
        r.e->StNameEdit->selectAll();
        QTest::keyClick(r.e->StNameEdit, Qt::Key_X, Qt::ControlModifier);
    }) << QString() << forward << QString();
    QTest::newRow("the proposal typed anew")
        << Steps([](Rig &r) { retype(r.e->StNameEdit, u("ST001")); }) << u("ST001") << forward << u("ST001");
    QTest::newRow("':' refused") << Steps([](Rig &r) {
        r.e->StNameEdit->setFocus();
        QTest::keyClicks(r.e->StNameEdit, u(":"));
    }) << walk << forward << u("ST001");
}

void TestEditor::updateRightAfterAdd() {
    QFETCH(Steps, edit);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, nextName);
    Rig r;
    r.e->StNameEdit->setText(u("Walk"));
    r.e->StDescEdit->setText(u("go forward"));
    r.find<QTabWidget>("PageControl2")->setCurrentIndex(3);
    auto *wait = r.find<QSpinBox>("E3P1_Edit");
    wait->setValue(500);
    r.click("AddStSbtn");
    QCOMPARE(r.e->StNameEdit->text(), u("ST001"));
    edit(r);
    wait->setValue(700);
    r.click("UpdateStSbtn");

    QCOMPARE(r.doc().StatementCount, 1u);
    const kv::sStatement &st = r.doc().Statements[0];
    QCOMPARE(kv::fromCp949(st.Name), name);
    QCOMPARE(kv::fromCp949(st.Description), description);
    QCOMPARE(st.ExecParam, (std::array<uint8_t, 2>{2, 188}));
    QCOMPARE(r.cell(0, 1), name);
    QCOMPARE(r.cell(0, 4), description);
    QCOMPARE(r.selectedRows(), QList<int>{0});
    r.click("AddStSbtn");
    QCOMPARE(kv::fromCp949(r.doc().Statements[1].Name), nextName);
    QCOMPARE(r.doc().Statements[1].ExecParam, (std::array<uint8_t, 2>{2, 188}));
}

// However a row comes to be highlighted, the editor shows its statement and Update writes that one; a
// list command that leaves the view as it is does not change which statement is current.
void TestEditor::highlightedRowIsTheCurrentStatement_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<Steps>("pick");
    QTest::addColumn<int>("target");
    const auto popupOn = [](int row) {
        return [row](Rig &r) {
            r.mouseOnRow(row, Qt::RightButton);
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        };
    };
    QTest::newRow("right-click") << 4 << Steps(popupOn(2)) << 2;
    QTest::newRow("middle-click") << 4 << Steps([](Rig &r) { r.mouseOnRow(3, Qt::MiddleButton); }) << 3;
    QTest::newRow("right-click, Copy") << 4 << Steps([popupOn](Rig &r) {
        popupOn(2)(r);
        r.find<QAction>("Popup1_Copy")->trigger();
    }) << 2;
    QTest::newRow("right-click, Escape, Ctrl+C") << 4 << Steps([](Rig &r) {
        r.mouseOnRow(1, Qt::RightButton);
        if (QWidget *menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(r.list(), Qt::Key_C, Qt::ControlModifier);
    }) << 1;
    QTest::newRow("right-click, Paste > Insert with nothing copied") << 4 << Steps([popupOn](Rig &r) {
        popupOn(3)(r);
        r.find<QAction>("Popup1_Paste_Insert")->trigger();
    }) << 3;
    QTest::newRow("right-click, Insert refused as full") << 1000 << Steps([popupOn](Rig &r) {
        popupOn(5)(r);
        r.find<QAction>("Popup1_Insert")->trigger();
        QCOMPARE(r.d.messages.size(), 1);
    }) << 5;
}

void TestEditor::highlightedRowIsTheCurrentStatement() {
    QFETCH(int, count);
    QFETCH(Steps, pick);
    QFETCH(int, target);
    Rig r;
    r.fill(uint32_t(count));
    for (uint32_t i = 0; i < uint32_t(count); ++i) // kinds that tell the statements apart
        r.doc().Statements[i].SetParamBlock(
            {uint8_t(i % 3), uint8_t(i % 3 ? 1 : 0), 0, 0, 0, 3, 0, uint8_t(i), 0, 0});
    r.e->UpdateStSbtn->setEnabled(true); // as Open leaves it
    r.e->ListDirty = true;
    r.e->RefreshActionView();
    r.clickRow(0);
    kv::sActionInfo expected = r.doc();
    pick(r);
    QCOMPARE(r.w->CurSt, uint32_t(target));
    QCOMPARE(r.e->StNameEdit->text(), u("S") + QString::number(target));
    QCOMPARE(r.selectedRows(), QList<int>{target});
    retype(r.e->StNameEdit, u("X"));
    r.click("UpdateStSbtn");
    expected.Statements[size_t(target)].Name = "X";
    expected.Statements[size_t(target)].Description = kv::editBytes(r.e->StDescEdit);
    QCOMPARE(r.saved(), QByteArray::fromStdString(kv::ActionFileText(expected)));
}

void TestEditor::rowTexts() {
    Rig r;
    kv::sActionInfo &doc = r.doc();
    auto put = [&](uint32_t i, std::array<uint8_t, 10> b, const std::string &name) {
        doc.Statements[i] = kv::sStatement{};
        doc.Statements[i].Number = 40 + i;
        doc.Statements[i].Name = name;
        doc.Statements[i].SetParamBlock(b);
    };
    put(0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "(null)");
    put(1, {1, 4, 10, 30, 0, 3, 3, 232, 0, 0}, "(null)x");
    put(2, {4, 22, 1, 0, 0, 1, 22, 0, 0, 0}, "r");
    put(3, {5, 19, 47, 3, 11, 4, 0, 5, 0, 0}, "a");
    put(4, {3, 1, 255, 0, 0, 2, 3, 0, 0, 0}, "t");
    doc.StatementCount = 5;
    r.e->ListDirty = true;
    r.e->RefreshActionView();
    QCOMPARE(r.list()->topLevelItemCount(), 5);
    const QStringList captions = {u("0"), u("1"), u("2"), u("3"), u("4")};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(r.cell(i, 0), captions[i]);
    QCOMPARE(r.cell(0, 1), QString());
    QCOMPARE(r.cell(1, 1), u("(null)x"));
    QCOMPARE(r.cell(0, 2), u("     "));
    QCOMPARE(r.cell(0, 3), u("아무것도 하지 않음 "));
    QCOMPARE(r.cell(1, 2), u("만일 거리가    10과 30 사이라면 "));
    QCOMPARE(r.cell(1, 3), u(" 1000msec 대기"));
    QCOMPARE(r.cell(2, 2), u("만일 리모컨   의 [*]+A 버튼이 눌리지 않으면"));
    QCOMPARE(r.cell(2, 3), u(" [*]+A 모션 실행"));
    QCOMPARE(r.cell(3, 2), u("만약 -1 ≤ X ≤ 2    -5 ≤ Z"));
    QCOMPARE(r.cell(3, 3), u("인덱스 5번으로 이동"));
    QCOMPARE(r.cell(4, 2), u("만일  PF1 버튼이  "));
    QCOMPARE(r.cell(4, 3), u("사운드[3] 출력"));
    // The current statement's row is the highlighted one.
    QCOMPARE(r.w->CurSt, 0u);
    QCOMPARE(r.e->CurItem, r.list()->topLevelItem(0));
    QCOMPARE(r.selectedRows(), QList<int>{0});
}

void TestEditor::refreshShowsDocument() {
    Rig r;
    kv::sActionInfo &doc = r.doc();
    auto *save = r.find<QToolButton>("SaveSbtn");
    auto *saveAs = r.find<QToolButton>("SaveasSbtn");
    QVERIFY(save->isEnabled() && saveAs->isEnabled()); // the rig's document is modified
    doc.Modified = false;
    doc.Platform = 4;
    doc.FilePath = "/tmp/a/";
    doc.FileName = "b.kva";
    // The other pages keep what they hold through the refresh of an empty document.
    r.find<QComboBox>("C3P1_Cb")->setCurrentIndex(2);
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    r.e->RefreshActionView();
    QVERIFY(save->isEnabled()); // a refresh never disables them
    QCOMPARE(r.find<QLineEdit>("ActionNameEdit")->text(), u(" NoActionName"));
    QCOMPARE(r.w->windowTitle(), u("/tmp/a/b.kva"));
    QCOMPARE(r.find<QLabel>("PFLabel")->text(), r.w->gPfCb->itemText(kv::PlatformIndex(4)));
    QVERIFY(!r.find<QLabel>("PFLabel")->text().isEmpty());
    QCOMPARE(r.find<QLabel>("TotalStLabel")->text(), u("0"));
    QCOMPARE(r.find<QTabWidget>("PageControl1")->currentIndex(), 0);
    QCOMPARE(r.find<QComboBox>("C3P1_Cb")->currentIndex(), 2);
    doc.Platform = 9; // not in the platform list
    save->setEnabled(false);
    r.e->RefreshActionView();
    QCOMPARE(r.find<QLabel>("PFLabel")->text(), QString());
    QVERIFY(!save->isEnabled());
}

// With a language file the tab buttons carry the language captions.
void TestEditor::tabCaptionsFromLanguageFile() {
    QTemporaryDir dir;
    QFile f(dir.filePath("lang_vm.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[TEXT]\r\nT31=Dist\r\nT51=Jump\r\n");
    f.close();
    kv::ScriptedDialogs d;
    VelmoraWindow w(d, dir.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.findChild<QToolButton *>("PageControl1Tab1")->text(), u("Dist"));
    QCOMPARE(w.findChild<QToolButton *>("PageControl2Tab4")->text(), u("Jump"));
    QCOMPARE(w.findChild<QToolButton *>("PageControl2Tab0")->text(), QString());
}

void TestEditor::boundsStayInOrder() {
    Rig r;
    auto *cb = r.find<QComboBox>("C1P1_Cb");
    auto *lo = r.find<QSpinBox>("C1P2_Edit");
    auto *hi = r.find<QSpinBox>("C1P3_Edit");
    // Under "= Distance" any pair stays as set.
    r.choose(cb, 0);
    lo->setValue(30);
    hi->setValue(10);
    QCOMPARE(lo->value(), 30);
    QCOMPARE(hi->value(), 10);
    // Under "between": upper set below lower pulls the lower down; lower above upper pushes the upper up.
    r.choose(cb, 3);
    hi->setValue(20);
    QCOMPARE(lo->value(), 20);
    lo->setValue(40);
    QCOMPARE(hi->value(), 40);
    // The wait time and the jump index change nothing but themselves, even with the pair out of order
    // (a list index set by program, as a load sets it, runs no rule).
    r.choose(cb, 0);
    hi->setValue(5);
    cb->setCurrentIndex(3);
    r.find<QSpinBox>("E3P1_Edit")->setValue(500);
    typeKeys(r.find<QSpinBox>("E4P1_Edit"), u("3\n"));
    QCOMPARE(lo->value(), 40);
    QCOMPARE(hi->value(), 5);
    QCOMPARE(r.find<QSpinBox>("E3P1_Edit")->value(), 500);
    QCOMPARE(r.find<QSpinBox>("E4P1_Edit")->value(), 3);
}

// Two bounds typed key by key under "between both bounds", lower first, then Add with the upper edit
// still holding the focus (the speed button does not take it): the rule that keeps them in order sees
// each value once it is typed, never a half-typed number.
void TestEditor::typedBoundsCountOnceTyped_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lowerKeys");
    QTest::addColumn<QString>("upperKeys");
    QTest::addColumn<Bytes>("cond"); // CondKind, P1..P4
    const auto row = [](const char *name, int page, const char *list, const char *lower, const char *upper,
                        const char *lowerKeys, const char *upperKeys, Bytes cond) {
        QTest::newRow(name) << page << u(list) << u(lower) << u(upper) << u(lowerKeys) << u(upperKeys)
                            << cond;
    };
    row("distance 20 40", 1, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "20", "40", {1, 4, 20, 40, 0});
    row("distance 15 25", 1, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "15", "25", {1, 4, 15, 25, 0});
    // A typed upper below the lower still pulls the lower down, once typed.
    row("distance 30 10", 1, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "30", "10", {1, 4, 10, 10, 0});
    // Enter commits the lower (the upper follows it up); an arrow step is a value at once.
    row("distance enter, arrow", 1, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "20\n", "\u2193", {1, 4, 19, 19, 0});
    row("sound 100 200", 2, "C2P1_Cb", "C2P2_Edit", "C2P3_Edit", "100", "200", {2, 4, 100, 200, 0});
    row("sound 50 120", 2, "C2P1_Cb", "C2P2_Edit", "C2P3_Edit", "50", "120", {2, 4, 50, 120, 0});
    // Acceleration: a slip corrected with Backspace passes through a value below the lower bound.
    row("X -3 -5 corrected to 2", 5, "C5P1_Cb", "C5P2_Edit", "C5P3_Edit", "-3", "-5\b\b2", {5, 3, 45, 0, 0});
    row("Y -6 -7 corrected to 3", 5, "C5P4_Cb", "C5P5_Edit", "C5P6_Edit", "-6", "-7\b\b3", {5, 12, 0, 58, 0});
    row("Z 1 0 corrected to 6", 5, "C5P7_Cb", "C5P8_Edit", "C5P9_Edit", "1", "0\b6", {5, 48, 0, 0, 97});
    row("Z 4 below", 5, "C5P7_Cb", "C5P8_Edit", "C5P9_Edit", "4", "-2", {5, 48, 0, 0, 14 + (14 << 4)});
}

void TestEditor::typedBoundsCountOnceTyped() {
    QFETCH(int, page);
    QFETCH(QString, list);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, lowerKeys);
    QFETCH(QString, upperKeys);
    QFETCH(Bytes, cond);
    Rig r;
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(page);
    if (page == 5) // the other axes untested
        for (const char *axis : {"C5P1_Cb", "C5P4_Cb", "C5P7_Cb"})
            r.choose(r.find<QComboBox>(axis), 0);
    r.choose(r.find<QComboBox>(qPrintable(list)), 3);
    typeKeys(r.find<QSpinBox>(qPrintable(lower)), lowerKeys);
    typeKeys(r.find<QSpinBox>(qPrintable(upper)), upperKeys);
    r.click("AddStSbtn");
    QCOMPARE(block(r.doc().Statements[0]).mid(0, 5), cond);
}

// Bounds out of order under another mode, then "between both bounds" chosen: the upper rises to the
// lower, as when the lower is typed.
void TestEditor::choosingBothBoundsOrdersThePair_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("lowerValue");
    QTest::addColumn<int>("upperValue");
    QTest::newRow("distance") << 1 << u("C1P1_Cb") << u("C1P2_Edit") << u("C1P3_Edit") << 30 << 10;
    QTest::newRow("sound") << 2 << u("C2P1_Cb") << u("C2P2_Edit") << u("C2P3_Edit") << 200 << 100;
    QTest::newRow("X") << 5 << u("C5P1_Cb") << u("C5P2_Edit") << u("C5P3_Edit") << 5 << -3;
    QTest::newRow("Y") << 5 << u("C5P4_Cb") << u("C5P5_Edit") << u("C5P6_Edit") << -1 << -7;
    QTest::newRow("Z") << 5 << u("C5P7_Cb") << u("C5P8_Edit") << u("C5P9_Edit") << 7 << 6;
}

void TestEditor::choosingBothBoundsOrdersThePair() {
    QFETCH(int, page);
    QFETCH(QString, list);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(int, lowerValue);
    QFETCH(int, upperValue);
    Rig r;
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(page);
    auto *cb = r.find<QComboBox>(qPrintable(list));
    auto *lo = r.find<QSpinBox>(qPrintable(lower));
    auto *hi = r.find<QSpinBox>(qPrintable(upper));
    r.choose(cb, 0);
    lo->setValue(lowerValue);
    hi->setValue(upperValue);
    r.choose(cb, 3);
    QCOMPARE(lo->value(), lowerValue);
    QCOMPARE(hi->value(), lowerValue);
    r.click("AddStSbtn");
    r.clickRow(0); // stored in order: loading it back changes nothing
    QCOMPARE(lo->value(), lowerValue);
    QCOMPARE(hi->value(), lowerValue);
}

// A spin edit left empty while typing: Add stores the value it holds (a number typed and then
// deleted never counted) and shows it again.
void TestEditor::halfTypedNumber() {
    Rig r;
    r.find<QTabWidget>("PageControl2")->setCurrentIndex(3);
    auto *wait = r.find<QSpinBox>("E3P1_Edit");
    wait->setValue(1000);
    wait->setFocus();
    wait->selectAll();
    QTest::keyClick(wait, Qt::Key_Backspace);
    QCOMPARE(wait->text(), QString());
    // Nor does a number beyond the bounds, typed and then deleted.
    QTest::keyClicks(wait, u("70000"));
    QVERIFY(wait->value() <= 65535);
    wait->selectAll();
    QTest::keyClick(wait, Qt::Key_Backspace);
    r.click("AddStSbtn");
    QCOMPARE(wait->text(), u("1000"));
    QCOMPARE(r.doc().Statements[0].ExecParam, (std::array<uint8_t, 2>{3, 232}));
}

// A number typed past a bound of any spin edit is shown as typed, and refused with a message when it counts
// (Enter, an arrow, Tab, Add, Update): the box goes back to the value it held, the other bound of its pair
// stays, and Add and Update store nothing. A dropped key never makes it another number (60 into 0..50
// showed 6, and "between both bounds" then pulled the lower bound down to 6).
void TestEditor::numberPastABoundIsRefused_data() {
    QTest::addColumn<int>("condPage"); // the page of PageControl1 (-1: an execution edit)
    QTest::addColumn<int>("execPage");
    QTest::addColumn<QString>("list"); // chosen "between both bounds"; empty for a box without a pair
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("other"); // the other bound of the pair
    QTest::addColumn<QString>("keys");  // \n Enter, \t Tab, ↑ an arrow, A Add, U Update
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, int condPage, int execPage, const char *list, const char *box,
                        const char *other, const char *keys, const char *typed, int min, int max) {
        QTest::newRow(name) << condPage << execPage << u(list) << u(box) << u(other) << u(keys)
                            << u("%1은(는) 범위를 벗어난 수입니다. %2부터 %3까지의 수를 입력하세요.")
                                   .arg(u(typed))
                                   .arg(min)
                                   .arg(max);
    };
    row("distance upper 60, Add", 1, 0, "C1P1_Cb", "C1P3_Edit", "C1P2_Edit", "60A", "60", 0, 50);
    row("distance lower 60, Enter", 1, 0, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "60\n", "60", 0, 50);
    row("distance lower -5, Tab", 1, 0, "C1P1_Cb", "C1P2_Edit", "C1P3_Edit", "-5\t", "-5", 0, 50);
    row("sound lower 300, Tab", 2, 0, "C2P1_Cb", "C2P2_Edit", "C2P3_Edit", "300\t", "300", 0, 255);
    row("sound upper 300, Update", 2, 0, "C2P1_Cb", "C2P3_Edit", "C2P2_Edit", "300U", "300", 0, 255);
    row("X lower 8, Enter", 5, 0, "C5P1_Cb", "C5P2_Edit", "C5P3_Edit", "8\n", "8", -7, 7);
    row("X upper -8, Add", 5, 0, "C5P1_Cb", "C5P3_Edit", "C5P2_Edit", "-8A", "-8", -7, 7);
    row("Y lower 9, arrow", 5, 0, "C5P4_Cb", "C5P5_Edit", "C5P6_Edit", "9\u2191", "9", -7, 7);
    row("Y upper -9, Tab", 5, 0, "C5P4_Cb", "C5P6_Edit", "C5P5_Edit", "-9\t", "-9", -7, 7);
    row("Z lower 70, Update", 5, 0, "C5P7_Cb", "C5P8_Edit", "C5P9_Edit", "70U", "70", -7, 7);
    row("Z upper -10, Enter", 5, 0, "C5P7_Cb", "C5P9_Edit", "C5P8_Edit", "-10\n", "-10", -7, 7);
    row("wait 70000, Enter", 0, 3, "", "E3P1_Edit", "", "70000\n", "70000", 0, 65535);
    row("wait 99999999999, Add", 0, 3, "", "E3P1_Edit", "", "99999999999A", "99999999999", 0, 65535);
    row("jump 1000, Add", 0, 4, "", "E4P1_Edit", "", "1000A", "1000", 0, 999);
    row("jump 1000, arrow", 0, 4, "", "E4P1_Edit", "", "1000\u2193", "1000", 0, 999);
}

void TestEditor::numberPastABoundIsRefused() {
    QFETCH(int, condPage);
    QFETCH(int, execPage);
    QFETCH(QString, list);
    QFETCH(QString, box);
    QFETCH(QString, other);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    Rig r;
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
    const bool update = keys.endsWith('U');
    if (update) { // a statement to update, loaded into the editor
        r.fill(1);
        r.e->UpdateStSbtn->setEnabled(true);
    }
    const kv::sStatement before = r.doc().Statements[0];
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(condPage);
    r.find<QTabWidget>("PageControl2")->setCurrentIndex(execPage);
    auto *s = r.find<QSpinBox>(qPrintable(box));
    QSpinBox *pair = other.isEmpty() ? nullptr : r.find<QSpinBox>(qPrintable(other));
    if (!list.isEmpty())
        r.choose(r.find<QComboBox>(qPrintable(list)), 3);
    // Values held in order, one step inside the bounds (a lower bound's name comes before its upper's).
    const bool lower = pair && box < other;
    if (pair) {
        (lower ? s : pair)->setValue(s->minimum() + 1);
        (lower ? pair : s)->setValue(s->maximum() - 1);
    } else {
        s->setValue(7);
    }
    const int held = s->value(), otherHeld = pair ? pair->value() : 0;

    typeKeys(s, keys.left(keys.size() - 1));
    QCOMPARE(s->text(), keys.left(keys.size() - 1)); // every key typed is shown
    const QChar commit = keys.back();
    if (commit == 'A')
        r.click("AddStSbtn");
    else if (commit == 'U')
        r.click("UpdateStSbtn");
    else
        QTest::keyClick(s, commit == '\n'            ? Qt::Key_Return
                           : commit == '\t'          ? Qt::Key_Tab
                           : commit == QChar(0x2191) ? Qt::Key_Up
                                                     : Qt::Key_Down);
    QTRY_VERIFY(!r.d.messages.isEmpty()); // told once the key or the click has been handled
    QCoreApplication::processEvents();
    QCOMPARE(r.d.messages, QStringList{message});
    QCOMPARE(s->value(), held);
    QCOMPARE(s->text(), QString::number(held));
    if (pair)
        QCOMPARE(pair->value(), otherHeld);
    QCOMPARE(r.doc().StatementCount, update ? 1u : 0u);
    QVERIFY(r.doc().Statements[0] == before);
}

// Tab leaves every control of the statement editor for the next one shown, left to right and down the
// pages; Shift+Tab walks back.
void TestEditor::tabMovesOn_data() {
    QTest::addColumn<int>("condPage");
    QTest::addColumn<int>("execPage");
    QTest::addColumn<QStringList>("order");
    // The statement box row by row: the name and the buttons beside it (Update waits for an Add), then the
    // description; each group's page tabs, then the boxes of the page shown.
    const QStringList box{"StNameEdit", "AddStSbtn", "DelStSbtn", "StDescEdit"};
    QStringList condTabs, execTabs;
    for (int i = 0; i < 6; ++i)
        condTabs << QStringLiteral("PageControl1Tab%1").arg(i);
    for (int i = 0; i < 5; ++i)
        execTabs << QStringLiteral("PageControl2Tab%1").arg(i);
    QTest::newRow("distance, wait") << 1 << 3
                                    << box + condTabs + QStringList{"C1P2_Edit", "C1P1_Cb", "C1P3_Edit"} +
                                           execTabs + QStringList{"E3P1_Edit"};
    QTest::newRow("sound, jump") << 2 << 4
                                 << QStringList{"StDescEdit"} + condTabs +
                                        QStringList{"C2P2_Edit", "C2P1_Cb", "C2P3_Edit"} + execTabs +
                                        QStringList{"E4P1_Edit"};
    QTest::newRow("touch, motion") << 3 << 1
                                   << QStringList{"StDescEdit"} + condTabs +
                                          QStringList{"C3P1_Cb", "C3P2_Cb"} + execTabs +
                                          QStringList{"E1P1_Cb"};
    QTest::newRow("remote, sound") << 4 << 2
                                   << QStringList{"StDescEdit"} + condTabs +
                                          QStringList{"C4P1_Cb", "C4P2_Cb"} + execTabs +
                                          QStringList{"E2P1_Cb"};
    QTest::newRow("acceleration, none")
        << 5 << 0
        << QStringList{"StDescEdit"} + condTabs +
               QStringList{"C5P2_Edit", "C5P1_Cb",   "C5P3_Edit", "C5P5_Edit", "C5P4_Cb",
                           "C5P6_Edit", "C5P8_Edit", "C5P7_Cb",   "C5P9_Edit"} +
               execTabs;
    QTest::newRow("none, none") << 0 << 0 << box + condTabs + execTabs;
}

void TestEditor::tabMovesOn() {
    QFETCH(int, condPage);
    QFETCH(int, execPage);
    QFETCH(QStringList, order);
    Rig r;
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(condPage);
    r.find<QTabWidget>("PageControl2")->setCurrentIndex(execPage);
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    r.w->findChild<QWidget *>(order[0])->setFocus();
    QCOMPARE(focused(), order[0]);
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focused(), order[i]);
    }
    // The last one is left too, for a control on screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(focused() != order.last());
    QVERIFY(QApplication::focusWidget()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    for (int i = order.size() - 1; i >= 0; --i) {
        QCOMPARE(focused(), order[i]);
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
}

// The statement box's buttons and the page tabs work from the keyboard as a click does: Tab reaches them,
// Space or Enter presses them, and the focus stays on them.
void TestEditor::buttonsWorkByKeys_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
}

void TestEditor::buttonsWorkByKeys() {
    QFETCH(int, key);
    Rig r;
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
    const auto focused = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    };
    // The key on the control named, which must hold the focus before and after.
    const auto press = [&](const char *name) {
        if (focused() != QLatin1String(name))
            return false;
        if (key == Qt::Key_Enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        return focused() == QLatin1String(name);
    };
    const auto tab = [](Qt::Key k = Qt::Key_Tab) {
        QTest::keyClick(QApplication::focusWidget(), k,
                        k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    };

    // Add: the page chosen by its tab, the statement named as typed.
    retype(r.e->StNameEdit, u("First"));
    for (int i = 0; i < 6; ++i) // Add, Delete, the description, then the condition tabs
        tab();
    QVERIFY2(press("PageControl1Tab2"), qPrintable(focused()));
    QCOMPARE(r.find<QTabWidget>("PageControl1")->currentIndex(), 2);
    QVERIFY(r.find<QToolButton>("PageControl1Tab2")->isChecked());
    QVERIFY(!r.find<QToolButton>("PageControl1Tab0")->isChecked());
    for (int i = 0; i < 5; ++i)
        tab(Qt::Key_Backtab);
    QVERIFY2(press("AddStSbtn"), qPrintable(focused()));
    QCOMPARE(r.doc().StatementCount, 1u);
    QCOMPARE(r.doc().Statements[0].Name, std::string("First"));
    // A key held down repeats, but adds once.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent held(type, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, QString(),
                       true);
        QCoreApplication::sendEvent(r.e->AddStSbtn, &held);
    }
    QCOMPARE(r.doc().StatementCount, 1u);
    QCOMPARE(int(r.doc().Statements[0].CondKind), 2);

    // Update: the statement shown takes the execution page chosen by its tab.
    r.clickRow(0);
    r.find<QWidget>("PageControl2Tab3")->setFocus(Qt::TabFocusReason);
    QVERIFY2(press("PageControl2Tab3"), qPrintable(focused()));
    QCOMPARE(r.find<QTabWidget>("PageControl2")->currentIndex(), 3);
    r.e->StNameEdit->setFocus(Qt::TabFocusReason);
    tab();
    tab();
    tab();
    QVERIFY2(press("UpdateStSbtn"), qPrintable(focused()));
    QCOMPARE(r.doc().StatementCount, 1u);
    QCOMPARE(int(r.doc().Statements[0].ExecKind), 3);

    // Delete: the highlighted row goes.
    r.clickRow(0);
    r.e->StNameEdit->setFocus(Qt::TabFocusReason);
    tab();
    tab();
    QVERIFY2(press("DelStSbtn"), qPrintable(focused()));
    QCOMPARE(r.doc().StatementCount, 0u);
    QVERIFY(r.d.messages.isEmpty());
}

// A bound typed into the last box of its page and left by Tab counts: the box holds the value it shows.
void TestEditor::boundLeftByTabCounts_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<int>("lowerValue");
    QTest::addColumn<QString>("typed");
    QTest::newRow("distance") << 1 << "C1P1_Cb"
                              << "C1P2_Edit"
                              << "C1P3_Edit" << 20 << "45";
    QTest::newRow("sound level") << 2 << "C2P1_Cb"
                                 << "C2P2_Edit"
                                 << "C2P3_Edit" << 100 << "200";
    QTest::newRow("Z axis") << 5 << "C5P7_Cb"
                            << "C5P8_Edit"
                            << "C5P9_Edit" << -2 << "5";
}

void TestEditor::boundLeftByTabCounts() {
    QFETCH(int, page);
    QFETCH(QString, list);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(int, lowerValue);
    QFETCH(QString, typed);
    Rig r;
    r.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.w.get()));
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(page);
    r.choose(r.find<QComboBox>(qPrintable(list)), 3);
    r.find<QSpinBox>(qPrintable(lower))->setValue(lowerValue);
    auto *hi = r.find<QSpinBox>(qPrintable(upper));
    typeKeys(hi, typed);
    QTest::keyClick(hi, Qt::Key_Tab);
    QVERIFY(!hi->hasFocus());
    QCOMPARE(hi->value(), typed.toInt());
    QCOMPARE(r.find<QSpinBox>(qPrintable(lower))->value(), lowerValue);
}

void TestEditor::axisListShowsEdits() {
    Rig r;
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(5);
    auto *cb = r.find<QComboBox>("C5P4_Cb");
    auto *lo = r.find<QSpinBox>("C5P5_Edit");
    auto *hi = r.find<QSpinBox>("C5P6_Edit");
    QVERIFY(lo->isVisible() && hi->isVisible());
    const std::array<std::pair<bool, bool>, 4> shown = {
        {{false, false}, {true, false}, {false, true}, {true, true}}};
    for (int i : {0, 1, 2, 3, 0}) {
        r.choose(cb, i);
        QCOMPARE(lo->isVisible(), shown[i].first);
        QCOMPARE(hi->isVisible(), shown[i].second);
    }
    // Distance: "Distance <=" shows the upper edit only.
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    r.choose(r.find<QComboBox>("C1P1_Cb"), 2);
    QVERIFY(!r.find<QSpinBox>("C1P2_Edit")->isVisible());
    QVERIFY(r.find<QSpinBox>("C1P3_Edit")->isVisible());
}

// The acceleration page opens with each axis tested between both bounds, as its edits show, so a range
// typed there is stored as typed.
void TestEditor::accelPageAsItOpens() {
    Rig r;
    r.find<QTabWidget>("PageControl1")->setCurrentIndex(5);
    for (const char *name : {"C5P1_Cb", "C5P4_Cb", "C5P7_Cb"})
        QCOMPARE(r.find<QComboBox>(name)->currentIndex(), 3);
    typeKeys(r.find<QSpinBox>("C5P2_Edit"), u("3\n"));
    typeKeys(r.find<QSpinBox>("C5P3_Edit"), u("5\n"));
    r.click("AddStSbtn");
    QCOMPARE(block(r.doc().Statements[0]).mid(0, 5), (Bytes{5, 63, 0x53, 0, 0}));
    QCOMPARE(r.cell(0, 2), u("만약 3 ≤ X ≤ 5  이고 0 ≤ Y ≤ 0  이고 0 ≤ Z ≤ 0"));
}

void TestEditor::colonRefused() {
    Rig r;
    QLineEdit *name = r.e->StNameEdit;
    const QString t58 = u("':' 문자는 사용할 수 없습니다");
    name->setFocus();
    name->setText(u("ab"));
    QTest::keyClicks(name, u(":"));
    QCOMPARE(r.d.messages, QStringList{t58});
    QCOMPARE(name->text(), u("ab"));

    // Pasting a, ":" and b at the end: one message, only the ":" goes.
    r.d.messages.clear();
    name->end(false);
    name->insert(u("a:b"));
    QCOMPARE(r.d.messages, QStringList{t58});
    QCOMPARE(name->text(), u("abab"));

    // The description refuses it alike, and a character code page 949 cannot hold.
    r.d.messages.clear();
    r.e->StDescEdit->setText(u("x"));
    r.e->StDescEdit->insert(u(":"));
    QCOMPARE(r.e->StDescEdit->text(), u("x"));
    r.e->StDescEdit->insert(QString::fromUcs4(U"\U0001F600"));
    QCOMPARE(r.e->StDescEdit->text(), u("x"));
    QCOMPARE(r.d.messages,
             (QStringList{u("':' 문자는 사용할 수 없습니다"), u("액션 파일에 저장할 수 없는 문자입니다.")}));

    // ":" and a character code page 949 cannot hold in one paste: refused whole, with one message.
    r.d.messages.clear();
    r.e->StDescEdit->insert(u("y:") + QString::fromUcs4(U"\U0001F600"));
    QCOMPARE(r.e->StDescEdit->text(), u("x"));
    QCOMPARE(r.d.messages, QStringList{u("액션 파일에 저장할 수 없는 문자입니다.")});

    // Nothing before the caret: the refused character itself goes.
    r.d.messages.clear();
    name->setText(u("q"));
    name->home(false);
    name->insert(u(":"));
    QCOMPARE(name->text(), u("q"));
    QCOMPARE(name->cursorPosition(), 0);

    r.click("AddStSbtn");
    QVERIFY(r.doc().Statements[0].Name.find(':') == std::string::npos);
}

// ':' typed or pasted over a selection, in every edit that refuses it. An edit that brings only colons is
// refused whole: text, selection and caret stay as they were. One that brings other text too loses only
// its colons. Either way one message.
void TestEditor::colonOverSelection_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");
    const QString t58 = u("':' 문자는 사용할 수 없습니다");
    const QString dialog = QStringLiteral("':' is not allowed.");
    QTest::newRow("statement name") << "StNameEdit" << t58;
    QTest::newRow("statement description") << "StDescEdit" << t58;
    QTest::newRow("action name") << "AnameEdit" << dialog;
    QTest::newRow("author") << "AuthorEdit" << dialog;
    QTest::newRow("contact") << "EmailEdit" << dialog;
    QTest::newRow("header description") << "DescEdit" << dialog;
}

void TestEditor::colonOverSelection() {
    QFETCH(QString, edit);
    QFETCH(QString, message);
    Rig r;
    auto *e = r.w->findChild<QLineEdit *>(edit);
    QVERIFY(e);
    e->window()->show();
    e->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e->window()));
    e->setFocus();
    e->setText(u("abc"));
    const auto paste = [e](const QString &text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    };
    const auto expect = [&](const QString &text, int cursor, const QString &selected) {
        QCOMPARE(e->text(), text);
        QCOMPARE(e->cursorPosition(), cursor);
        QCOMPARE(e->selectedText(), selected);
        QCOMPARE(r.d.messages, QStringList{message});
        r.d.messages.clear();
    };
    e->setSelection(1, 1); // "b", the caret after it
    QTest::keyClicks(e, u(":"));
    expect(u("abc"), 2, u("b"));
    e->setSelection(2, -1); // "b", the caret before it
    paste(u("::"));
    expect(u("abc"), 1, u("b"));
    e->setCursorPosition(1);
    QTest::keyClicks(e, u(":"));
    expect(u("abc"), 1, QString());
    e->setSelection(1, 1);
    paste(u("x:y"));
    expect(u("axyc"), 3, QString());
}

// Platform code, condition and execution kinds in the file's statements, then the seven tabs shown.
void TestEditor::tabsFollowRead_data() {
    QTest::addColumn<int>("platform");
    QTest::addColumn<QList<int>>("condKinds");
    QTest::addColumn<QList<int>>("execKinds");
    QTest::addColumn<QList<int>>("tabs"); // distance, sound, touch, remote, accel, motion, sound out
    QTest::newRow("platform 1") << 1 << QList<int>{1, 5} << QList<int>{1, 3}
                                << QList<int>{1, 1, 1, 0, 1, 1, 0};
    QTest::newRow("1 with remote") << 1 << QList<int>{4} << QList<int>{0} << QList<int>{1, 1, 1, 1, 1, 1, 0};
    QTest::newRow("1 with sound out")
        << 1 << QList<int>{0} << QList<int>{2} << QList<int>{1, 1, 1, 0, 1, 1, 1};
    QTest::newRow("111") << 111 << QList<int>{0} << QList<int>{4} << QList<int>{1, 1, 1, 1, 0, 0, 1};
    QTest::newRow("111 with motion") << 111 << QList<int>{3} << QList<int>{1}
                                     << QList<int>{1, 1, 1, 1, 0, 1, 1};
    QTest::newRow("no row (5)") << 5 << QList<int>{0} << QList<int>{0} << QList<int>{1, 1, 1, 1, 1, 1, 1};
}

void TestEditor::tabsFollowRead() {
    QFETCH(int, platform);
    QFETCH(QList<int>, condKinds);
    QFETCH(QList<int>, execKinds);
    QFETCH(QList<int>, tabs);
    Rig r;
    // Start from the opposite of what the platform shows, so every tab must be set.
    kv::FeatureFlags start{};
    for (int i = 0; i < 7; ++i)
        start[i] = tabs[i] ? 0 : 1;
    r.e->SetTabsFromFlags(start);

    std::string line = "1:13:0000000000000:a:b:1:n:1:d:0:" + std::to_string(platform) + ":" +
                       std::to_string(condKinds.size() * execKinds.size()) + ":2:";
    for (int c : condKinds)
        for (int x : execKinds)
            line += "0:1:s:1:d:2:" + std::to_string(c) + ":0:0:0:0:" + std::to_string(x) + ":0:0:0:0:";
    const QString path = r.dir.filePath("t.kva");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(line.c_str());
    f.close();
    QVERIFY(kv::ReadActionFile(QFile::encodeName(path).toStdString(), r.doc(), r.e).ok());

    const kv::FeatureFlags got = r.e->TabFlags();
    for (int i = 0; i < 7; ++i)
        QCOMPARE(int(got[i]), tabs[i]);
    auto *pc1 = r.find<QTabWidget>("PageControl1");
    auto *pc2 = r.find<QTabWidget>("PageControl2");
    QCOMPARE(pc1->isTabVisible(4), bool(tabs[3]));
    QCOMPARE(pc2->isTabVisible(2), bool(tabs[6]));
    // The tabs without a flag never hide.
    QVERIFY(pc1->isTabVisible(0) && pc2->isTabVisible(0) && pc2->isTabVisible(3) && pc2->isTabVisible(4));
}

void TestEditor::tabsAndCheckBoxes() {
    Rig r;
    auto *pc1 = r.find<QTabWidget>("PageControl1");
    auto *pc2 = r.find<QTabWidget>("PageControl2");
    const kv::FeatureFlags flags{1, 0, 1, 0, 0, 1, 0};
    r.e->SetTabsFromFlags(flags);
    QCOMPARE(r.e->TabFlags(), flags);
    QVERIFY(!pc1->isTabVisible(5));
    // The tab buttons follow: hidden with their tab, and a click shows the page.
    QVERIFY(r.find<QToolButton>("PageControl1Tab5")->isHidden());
    QVERIFY(r.find<QToolButton>("PageControl2Tab2")->isHidden());
    QTest::mouseClick(r.find<QToolButton>("PageControl1Tab3"), Qt::LeftButton);
    QCOMPARE(pc1->currentIndex(), 3);
    QVERIFY(r.find<QToolButton>("PageControl1Tab3")->isChecked());
    QVERIFY(!r.find<QToolButton>("PageControl1Tab0")->isChecked());
    r.e->SetTabsFromPlatform(101);
    QCOMPARE(r.e->TabFlags(), (kv::FeatureFlags{1, 1, 1, 1, 0, 1, 1}));

    // A statement whose kind's tab is hidden still loads into its page, so Update keeps its kind.
    r.e->SetTabsFromFlags(kv::FeatureFlags{1, 1, 1, 0, 1, 1, 0});
    kv::sStatement st;
    st.SetParamBlock({4, 3, 1, 0, 0, 2, 5, 0, 0, 0});
    r.doc().Statements[0] = st;
    r.doc().StatementCount = 1;
    r.e->ListDirty = true;
    r.e->RefreshActionView();
    r.clickRow(0);
    QCOMPARE(pc1->currentIndex(), 4);
    QCOMPARE(pc2->currentIndex(), 2);
    r.click("UpdateStSbtn");
    QCOMPARE(block(r.doc().Statements[0]), (Bytes{4, 3, 1, 0, 0, 2, 5, 0, 0, 0}));

    // A kind without a page is no list-index error: that half shows no page.
    r.doc().Statements[0].CondKind = 7;
    r.d.messages.clear();
    r.e->RefreshActionView();
    QCOMPARE(r.d.messages.size(), 1);
    QVERIFY(!r.d.messages[0].contains("List index"));
    QVERIFY(pc1->isHidden());
    QVERIFY(!pc2->isHidden());
}

void TestEditor::deleteSeveralRows() {
    Rig r;
    r.fill(5);
    kv::ProgramCopyBuffer().StBufferCount = 2;
    r.select({1, 3});
    r.doc().Modified = false;
    r.click("DelStSbtn");
    QCOMPARE(r.names(), (QStringList{"S0", "S2", "S4"}));
    QCOMPARE(r.doc().Statements[1].Number, 12u);
    QCOMPARE(r.doc().Statements[2].Number, 14u);
    QVERIFY(r.doc().Modified);
    QCOMPARE(r.list()->topLevelItemCount(), 3);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 2u); // the copy buffer is not Delete's

    // Nothing selected: every statement stays, the document is modified.
    r.select({0});
    r.e->Popup1_CopyClick();
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 1u);
    r.list()->clearSelection();
    r.doc().Modified = false;
    r.find<QAction>("Popup1_Delete")->trigger();
    QCOMPARE(r.names(), (QStringList{"S0", "S2", "S4"}));
    QVERIFY(r.doc().Modified);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 1u);

    // A row without a statement behind it: T66 for that row, the others are handled.
    r.doc().StatementCount = 2; // as after a read that stopped early; the list still shows 3 rows
    r.select({0});
    r.d.messages.clear();
    r.e->DelStSbtnClick();
    QCOMPARE(r.d.messages.size(), 1);
    QCOMPARE(r.d.messages[0], u("문 선택 오류. \n 문 복사에 실패했습니다"));
    QCOMPARE(r.names(), (QStringList{"S2"}));

    // Copy, Delete, paste: the statements move.
    r.fill(5);
    r.select({1, 2});
    QTest::keyClick(r.list(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(r.list(), Qt::Key_Delete);
    r.select({2});
    QTest::keyClick(r.list(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(r.names(), (QStringList{"S0", "S3", "S1", "S2", "S4"}));
    QCOMPARE(r.doc().Statements[2].Number, 11u);
}

// After a Delete the row drawn highlighted is the selected one, and the keys move on from it: Delete
// pressed again deletes the statement that row shows, one a press.
void TestEditor::deleteAgainDeletesTheHighlightedRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("key"); // the Delete key, else the button
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("button from row 1") << 1 << false << 3 << QStringList{"S0", "S4"};
    QTest::newRow("key from row 1") << 1 << true << 3 << QStringList{"S0", "S4"};
    QTest::newRow("key from the last row") << 4 << true << 2 << QStringList{"S0", "S1", "S2"};
}

void TestEditor::deleteAgainDeletesTheHighlightedRow() {
    QFETCH(int, row);
    QFETCH(bool, key);
    QFETCH(int, presses);
    QFETCH(QStringList, after);
    Rig r;
    r.fill(5);
    r.clickRow(row);
    for (int n = 0; n < presses; ++n) {
        const QList<int> shown = r.selectedRows();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(r.list()->currentIndex().row(), shown[0]);
        const QString name = r.cell(shown[0], 1);
        const qsizetype before = r.names().size();
        if (key)
            QTest::keyClick(r.list(), Qt::Key_Delete);
        else
            r.click("DelStSbtn");
        QCOMPARE(r.names().size(), before - 1);
        QVERIFY(!r.names().contains(name));
    }
    QCOMPARE(r.names(), after);
}

void TestEditor::pasteAndInsertPositions() {
    Rig r;
    r.fill(5);
    // Rows 0 and 2 copied, row 1 selected, paste inserting.
    r.select({0, 2});
    r.find<QAction>("Popup1_Copy")->trigger();
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 2u);
    r.select({1, 4});
    r.find<QAction>("Popup1_Paste_Insert")->trigger();
    QCOMPARE(r.names(), (QStringList{"S0", "S0", "S2", "S1", "S2", "S3", "S4"}));
    QCOMPARE(r.doc().Statements[2].Number, 12u);
    QCOMPARE(r.list()->topLevelItemCount(), 7);
    // The first pasted statement is the current one, shown and highlighted.
    QCOMPARE(r.w->CurSt, 1u);
    QCOMPARE(r.selectedRows(), QList<int>{1});
    QCOMPARE(r.e->StNameEdit->text(), u("S0"));
    // A second paste finds the buffer empty: only marked modified.
    r.doc().Modified = false;
    r.select({0});
    r.find<QAction>("Popup1_Paste_Insert")->trigger();
    QCOMPARE(r.doc().StatementCount, 7u);
    QVERIFY(r.doc().Modified);

    // Insert with row 3 selected: an empty statement numbered 3 stands at 3.
    r.fill(5);
    r.select({3});
    r.find<QAction>("Popup1_Insert")->trigger();
    QCOMPARE(r.names(), (QStringList{"S0", "S1", "S2", "", "S3", "S4"}));
    QCOMPARE(r.doc().Statements[3].Number, 3u);
    QCOMPARE(block(r.doc().Statements[3]), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(r.doc().Statements[4].Number, 13u);
    QCOMPARE(r.cell(3, 1), QString());

    // Three statements pasted overwriting at row 4 of five: all three land, the list grows to seven.
    r.fill(5);
    r.select({0, 1, 2});
    r.e->Popup1_CopyClick();
    r.select({4});
    r.find<QAction>("Popup1_Paste_Overwrite")->trigger();
    QCOMPARE(r.names(), (QStringList{"S0", "S1", "S2", "S3", "S0", "S1", "S2"}));
    QCOMPARE(r.list()->topLevelItemCount(), 7);
    QCOMPARE(r.find<QLabel>("TotalStLabel")->text(), u("7"));
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 0u);
    // The next Add comes after them.
    r.click("AddStSbtn");
    QCOMPARE(r.doc().StatementCount, 8u);
    QCOMPARE(r.doc().Statements[6].Name, std::string("S2"));

    // Without a selected row the commands do nothing at all.
    r.list()->clearSelection();
    r.doc().Modified = false;
    r.find<QAction>("Popup1_Insert")->trigger();
    r.find<QAction>("Popup1_Paste_Overwrite")->trigger();
    QCOMPARE(r.doc().StatementCount, 8u);
    QVERIFY(!r.doc().Modified);
}

void TestEditor::listKeys() {
    Rig r;
    r.fill(5);
    r.list()->setFocus();
    r.select({1});
    QTest::keyClick(r.list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 1u);
    r.select({0});
    QTest::keyClick(r.list(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(r.names(), (QStringList{"S1", "S0", "S1", "S2", "S3", "S4"}));
    // Delete works whether or not the button is enabled, Ctrl included.
    r.e->DelStSbtn->setEnabled(false);
    r.select({0, 5});
    QTest::keyClick(r.list(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(r.names(), (QStringList{"S0", "S1", "S2", "S3"}));
    // A plain C or V does nothing.
    r.select({0});
    QTest::keyClick(r.list(), Qt::Key_C);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 0u);
}

void TestEditor::capacity() {
    Rig r;
    r.fill(999);
    r.click("AddStSbtn");
    QCOMPARE(r.doc().StatementCount, 1000u);
    QCOMPARE(r.e->StNameEdit->text(), u("ST1000"));
    QCOMPARE(r.list()->topLevelItemCount(), 1000);
    r.d.messages.clear();
    r.doc().Modified = false;
    r.click("AddStSbtn");
    QCOMPARE(r.doc().StatementCount, 1000u);
    QCOMPARE(r.d.messages, QStringList{u("액션 하나에는 문을 1000개까지만 넣을 수 있습니다.")});
    QVERIFY(!r.doc().Modified);

    r.select({5});
    r.find<QAction>("Popup1_Insert")->trigger();
    QCOMPARE(r.doc().StatementCount, 1000u);
    QCOMPARE(r.d.messages.size(), 2);

    // Paste inserting that would pass 1000 is refused whole; the buffer is kept.
    r.select({0});
    r.e->Popup1_CopyClick();
    r.e->Popup1_Paste_InsertClick();
    QCOMPARE(r.doc().StatementCount, 1000u);
    QCOMPARE(r.d.messages.size(), 3);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 1u);

    // Overwriting that would pass 1000 is refused whole, as the inserting paste is.
    const std::string last = r.doc().Statements[999].Name;
    r.select({0, 1});
    r.e->Popup1_CopyClick();
    r.select({999});
    r.e->Popup1_Paste_OverwriteClick();
    QCOMPARE(r.d.messages.size(), 4);
    QCOMPARE(r.doc().Statements[999].Name, last);
    QCOMPARE(r.doc().StatementCount, 1000u);
    QCOMPARE(kv::ProgramCopyBuffer().StBufferCount, 2u);
    // Up to the last slot it lands.
    r.select({998});
    r.e->Popup1_Paste_OverwriteClick();
    QCOMPARE(r.d.messages.size(), 4);
    QCOMPARE(r.doc().Statements[999].Name, std::string("S1"));
    QCOMPARE(r.doc().StatementCount, 1000u);
}

QTEST_MAIN(TestEditor)
#include "test_editor.moc"
