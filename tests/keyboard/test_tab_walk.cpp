// Tab and Shift+Tab through the real windows of both programs, as a keyboard user goes round them: every
// control that takes the keyboard is reached once on the way round, none keeps Tab to itself (a list or a
// table moves with the arrow keys inside, not with Tab), Shift+Tab walks the same round backwards, and the
// round meets the controls in the order a reader meets them on screen.
#include "kvdeskwindow.h"
#include "velmorawindow.h"
#include "windowrig.h"

#include "diagpage.h"
#include "fakecontroller.h"
#include "headerdialog.h"
#include "ui/dialogs.h"

#include "core/actionfile.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// What a failure names: the control's objectName, or its class inside its named parent.
QString nameOf(const QWidget *w) {
    if (!w)
        return QStringLiteral("(none)");
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" in ") +
           nameOf(w->parentWidget());
}

QStringList namesOf(const QList<QWidget *> &ws) {
    QStringList out;
    for (const QWidget *w : ws)
        out << nameOf(w);
    return out;
}

// An unchecked one of a set of exclusive radio buttons: the arrow keys reach it from the checked one, Tab
// does not stop on it.
QRadioButton *checkedSibling(QWidget *w) {
    auto *b = qobject_cast<QRadioButton *>(w);
    if (!b || !b->autoExclusive() || b->isChecked())
        return nullptr;
    for (QRadioButton *s : b->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (s->autoExclusive() && s->isChecked())
            return s;
    return nullptr;
}

// The controls of a window that take the keyboard: shown, enabled, taking focus by Tab, and not handing
// their focus to another control. Tab stops on each but those the arrow keys reach.
QList<QWidget *> keyboardControls(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
            out << w;
    return out;
}

QWidget *focused() {
    return QApplication::focusWidget();
}

// From start, presses key until the focus is back on start (or more presses than the window has stops);
// the controls met on the way, start first.
QList<QWidget *> walk(QWidget *start, Qt::Key key, int stops) {
    QList<QWidget *> met{start};
    for (int i = 0; i <= stops; ++i) {
        QTest::keyClick(focused(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (focused() == start)
            break;
        met << focused();
    }
    return met;
}

struct Windows {
    QTemporaryDir dir;
    kv::ScriptedDialogs dialogs;
    kv::FakeController sim;
    std::unique_ptr<KvdeskWindow> kvdesk;
    std::unique_ptr<VelmoraWindow> velmora;

    // KVdesk on the fake controller (so that what the port enables is enabled), showing one page.
    QWidget *kvdeskPage(int page, int sheet, QWidget *&start) {
        kvdesk = std::make_unique<KvdeskWindow>(dialogs, dir.path());
        kvdesk->show();
        if (!rig::connectToFake(*kvdesk, sim, dialogs,
                                [&] { return kvdesk->downloadPage->DownloadBt->isEnabled(); }))
            return nullptr;
        kvdesk->PageControl1->setCurrentIndex(page);
        kvdesk->diagPage->PageControl2->setCurrentIndex(sheet);
        start = kvdesk->PortOpenBt;
        return kvdesk.get();
    }
    // Velmora with a document of a few statements, as Open leaves it.
    QWidget *velmoraWindow(int condPage, int execPage, QWidget *&start) {
        velmora = std::make_unique<VelmoraWindow>(dialogs, dir.path());
        kv::sActionInfo &doc = *velmora->ActionInfo;
        doc.Platform = 1;
        for (uint32_t i = 0; i < 4; ++i) {
            doc.Statements[i] = kv::sStatement{};
            doc.Statements[i].Number = i;
            doc.Statements[i].Name = "S" + std::to_string(i);
        }
        doc.StatementCount = 4;
        velmora->editor->AddStSbtn->setEnabled(true);
        velmora->editor->DelStSbtn->setEnabled(true);
        velmora->editor->UpdateStSbtn->setEnabled(true);
        velmora->editor->ListDirty = true;
        velmora->editor->RefreshActionView();
        velmora->editor->PageControl1->setCurrentIndex(condPage);
        velmora->editor->PageControl2->setCurrentIndex(execPage);
        velmora->show();
        start = velmora->ListView1;
        return velmora.get();
    }
    QWidget *headerDialog(QWidget *&start) {
        velmora = std::make_unique<VelmoraWindow>(dialogs, dir.path());
        velmora->show();
        velmora->Form2->show();
        start = velmora->Form2->AnameEdit;
        return velmora->Form2;
    }
};

// Shows a window; gives it, and the control the walk starts from.
using Show = std::function<QWidget *(Windows &, QWidget *&start)>;

} // namespace

Q_DECLARE_METATYPE(Show)

namespace {

// The child of `within` that holds w (w itself when it is a child).
QWidget *partOf(QWidget *w, const QWidget *within) {
    while (w && w->parentWidget() != within)
        w = w->parentWidget();
    return w;
}

// Reading order, panel by panel: within the innermost widget that holds both controls, the part that holds
// `next` starts right of the middle of the part that holds `prev`, or below its middle. A panel is read
// whole before the next one, so a control never comes back up and left into a panel already read.
bool readsOn(QWidget *prev, QWidget *next) {
    const QWidget *common = prev;
    while (common && !common->isAncestorOf(next))
        common = common->parentWidget();
    if (!common)
        return false;
    const QRect a = partOf(prev, common)->geometry(), b = partOf(next, common)->geometry();
    return b.left() >= a.center().x() || b.top() >= a.center().y();
}

} // namespace

class TestTabWalk : public QObject {
    Q_OBJECT

  private slots:
    void tabGoesRound_data() {
        QTest::addColumn<Show>("show");
        // Controls the walk must stop on: the lists and tables, and controls that once kept the keyboard out.
        QTest::addColumn<QStringList>("reached");
        auto page = [](int index, int sheet = 0) {
            return Show(
                [index, sheet](Windows &w, QWidget *&start) { return w.kvdeskPage(index, sheet, start); });
        };
        QTest::newRow("KVdesk, download page")
            << page(0) << QStringList{"DirTree1", "FileListBox1", "ListView1"};
        QTest::newRow("KVdesk, self-diagnosis page, error") << page(1) << QStringList{};
        QTest::newRow("KVdesk, self-diagnosis page, modules") << page(1, 1) << QStringList{"ID0_PosDial"};
        QTest::newRow("KVdesk, self-diagnosis page, assembly") << page(1, 2) << QStringList{};
        QTest::newRow("KVdesk, zero-point page") << page(2) << QStringList{};
        auto velmora = [](int condPage, int execPage) {
            return Show([condPage, execPage](Windows &w, QWidget *&start) {
                return w.velmoraWindow(condPage, execPage, start);
            });
        };
        const QStringList statementBox{"ListView1",        "AddStSbtn",        "DelStSbtn",
                                       "UpdateStSbtn",     "PageControl1Tab0", "PageControl1Tab5",
                                       "PageControl2Tab0", "PageControl2Tab4", "Image1"};
        QTest::newRow("Velmora, statements listed") << velmora(0, 0) << statementBox;
        QTest::newRow("Velmora, acceleration and motion pages") << velmora(5, 1) << statementBox;
        QTest::newRow("Velmora, header dialog")
            << Show([](Windows &w, QWidget *&start) { return w.headerDialog(start); }) << QStringList{};
    }
    void tabGoesRound() {
        QFETCH(Show, show);
        QFETCH(QStringList, reached);
        Windows w;
        QVERIFY(w.dir.isValid());
        QWidget *start = nullptr;
        QWidget *window = show(w, start);
        QVERIFY(window && start);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(nameOf(focused()), nameOf(start));

        QList<QWidget *> stops, byArrows;
        for (QWidget *c : keyboardControls(window))
            (checkedSibling(c) ? byArrows : stops) << c;
        for (const QString &name : reached)
            QVERIFY2(namesOf(stops).contains(name), qPrintable(name));

        // Forward: back at the start, each stop met once.
        const QList<QWidget *> forward = walk(start, Qt::Key_Tab, int(stops.size()));
        QVERIFY2(focused() == start, qPrintable(QStringLiteral("Tab stays in ") + nameOf(focused()) +
                                                QStringLiteral(" after ") + namesOf(forward).join(", ")));
        QStringList missed;
        for (QWidget *s : stops)
            if (!forward.contains(s))
                missed << nameOf(s);
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("not reached: ") + missed.join(", ")));
        QCOMPARE(QSet<QWidget *>(forward.begin(), forward.end()).size(), forward.size());

        // In the order of the screen: each stop reads on from the one before it, but at one place, where the
        // round comes back from the last control to the first.
        QStringList backwards;
        for (qsizetype i = 0; i < forward.size(); ++i) {
            QWidget *prev = forward[i], *next = forward[(i + 1) % forward.size()];
            if (!readsOn(prev, next))
                backwards << nameOf(prev) + QStringLiteral(" -> ") + nameOf(next);
        }
        QVERIFY2(backwards.size() == 1,
                 qPrintable(QStringLiteral("goes back: ") + backwards.join("; ") +
                            QStringLiteral("\nround: ") + namesOf(forward).join(", ")));

        // Backward: the same round the other way.
        const QList<QWidget *> backward = walk(start, Qt::Key_Backtab, int(stops.size()));
        QVERIFY2(focused() == start, qPrintable(QStringLiteral("Shift+Tab stays in ") + nameOf(focused())));
        QList<QWidget *> reversed{start};
        for (qsizetype i = forward.size() - 1; i > 0; --i)
            reversed << forward[i];
        QCOMPARE(namesOf(backward), namesOf(reversed));

        // The other buttons of a radio set: an arrow key from the checked one.
        for (QWidget *w : byArrows) {
            checkedSibling(w)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focused(), Qt::Key_Down);
            QVERIFY2(focused() == w, qPrintable(nameOf(w)));
        }
    }
};

QTEST_MAIN(TestTabWalk)
#include "test_tab_walk.moc"
