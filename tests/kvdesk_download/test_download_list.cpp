// The download lists of the download page: adding, dropping, deleting, moving, the estimate and the chart.
#include "fixtures.h"

#include "specialfile.h"

#include "core/codepage.h"
#include "core/regularfile.h"
#include "ui/programfiles.h"

#include <QChartView>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>
#include <sys/file.h>
#include <vector>

namespace {

// First line of every read-failure message the scripted dialogs record; the tests expect it
// followed by one line per refused file, all joined with '\n' into a single message.
const QString ReadFailure = QString::fromUtf8("파일 읽기 실패입니다.");

using fx::clickRow;
using fx::highlightedRows;
using fx::listed;
using fx::rowNames;
using fx::selectedRows;

// Presses the button with the left mouse button at its centre, so the page reacts as it would to a
// user's click rather than to a direct call.
void click(QPushButton *b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

using fx::drop;

// Labels of the pie slices in chart order: one per listed entry, numbered by its position in the
// list, then "E" for the space left over.
QStringList sliceLabels(const DownloadPage &p) {
    QStringList out;
    for (const QPieSlice *s : p.Series1->slices())
        out << s->label();
    return out;
}

// Fills entry i of the motion list directly (as the INI would).
void setMotion(ToolState &st, int i, const char *path, int platform, int servos, int scenes) {
    // Slot i of each parallel motion table is written. File size 1000+i and run time 10*i are
    // unique to the slot, so a later check can tell whose values moved where: slot 3 gets 1003 and
    // 30.
    st.MotionPaths[size_t(i)] = path;
    st.MotionPlatform[size_t(i)] = platform;
    st.MotionServoCount[size_t(i)] = servos;
    st.MotionSceneCount[size_t(i)] = scenes;
    st.MotionFileSize[size_t(i)] = 1000 + i;
    st.MotionRunTime[size_t(i)] = 10 * i;
}

// The motion list a.kvm, b.kvm, c.kvm, shown.
void listABC(DownloadPage &p, ToolState &st) {
    // Servo and scene counts 1, 2, 3 follow the letter order, so the values show which file an
    // entry came from after a move.
    setMotion(st, 0, "/f/a.kvm", 1, 1, 1);
    setMotion(st, 1, "/f/b.kvm", 1, 2, 2);
    setMotion(st, 2, "/f/c.kvm", 1, 3, 3);
    // The count is set only after the slots are filled. RefreshDownloadList then rebuilds the rows
    // and the chart from the state just written.
    st.MotionCount = 3;
    p.RefreshDownloadList();
}

} // namespace

// Most tests build a fresh fx::Window over an empty scratch folder, so no state carries from one
// test to the next. The tree tests write an INI first and build their own window over it.
class TestDownloadList : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs a byte count with its expected estimate. The numbers fit 64 times (b / 64 +
    // 1): 63 gives 64, 64 gives 128, and 0 still gives 64. So the motion of 2 modules and 3 scenes
    // must lie in 64..127 bytes, and 19 statements in 192..255.
    void estimate_data() {
        QTest::addColumn<uint>("bytes");
        QTest::addColumn<uint>("estimate");
        QTest::newRow("motion 2 modules 3 scenes") << DownloadPage::MotionBytes(3, 2) << 128u;
        QTest::newRow("action 0 statements") << DownloadPage::ActionBytes(0) << 64u;
        QTest::newRow("action 19 statements") << DownloadPage::ActionBytes(19) << 256u;
        QTest::newRow("b = 64") << 64u << 128u;
        QTest::newRow("b = 63") << 63u << 64u;
        QTest::newRow("b = 0") << 0u << 64u;
    }
    void estimate() {
        QFETCH(uint, bytes);
        QFETCH(uint, estimate);
        // MemoryEstimate is static, so no window is needed for this check.
        QCOMPARE(DownloadPage::MemoryEstimate(bytes), estimate);
    }

    // The page as a fresh window shows it: the motion list (item 0 of RadioGroup1), its mask, 40
    // rows, and a chart holding only the free space.
    void layoutAtStart() {
        fx::Window win;
        DownloadPage &p = win.page();
        // Fixed pixel geometry of the main widgets, so a layout change shows up here.
        QCOMPARE(p.Panel1->geometry(), QRect(3, 3, 777, 430));
        QCOMPARE(p.ListView1->geometry(), QRect(344, 90, 272, 330));
        QCOMPARE(p.Chart1->geometry(), QRect(633, 89, 125, 122));
        QCOMPARE(p.DownloadBt->geometry(), QRect(633, 375, 125, 43));
        QCOMPARE(p.RadioGroup1->itemIndex(), 0);
        QCOMPARE(p.fileListMask(), QStringLiteral("*.kvm"));
        // The motion list has 40 rows, one per slot; capacityIsPassedOverSilently shows that 40
        // entries are the most it takes.
        QCOMPARE(p.ListView1->rowCount(), 40);
        // At start the current item is the last row, 39, not the first.
        QCOMPARE(p.CurrentListItem, 39);
        QVERIFY(!p.DownloadBt->isEnabled());
        QVERIFY(p.Chart1->isVisible());
        QCOMPARE(sliceLabels(p), QStringList{"E"});
        // With nothing listed, the single "E" slice holds the whole motion capacity of 24576.
        QCOMPARE(p.Series1->slices().at(0)->value(), 24576.0);
    }

    // ">>" takes every file the file list shows: the list's extension, written in any case.
    void addFromFileList() {
        fx::Window win;
        DownloadPage &p = win.page();
        // Two modules and three scenes of 500 ms each, so the run time read from the file is 3 *
        // 500 = 1500.
        win.motion("a.kvm", 1, 2, 3, 500);
        win.motion("b.kvm", 2, 1, 1, 40);
        win.motion("C.KVM", 1, 1, 1);
        win.action("x.kva", 1, 2);
        p.setFileListFolder(win.files());
        // Only three names show: x.kva fails the "*.kvm" mask, and C.KVM passes it though written
        // in capitals.
        QCOMPARE(p.FileListBox1->count(), 3);

        // Button2 (">>") adds every file the list shows, in the list's order.
        click(p.Button2);
        QCOMPARE(listed(p), (QStringList{"a.kvm", "b.kvm", "C.KVM"}));
        const ToolState &st = win.w->st;
        QCOMPARE(st.MotionCount, 3);
        // The stored path is the full path in code page 949 bytes, not the bare name the row
        // shows.
        QCOMPARE(st.MotionPaths[0], kv::toCp949(win.file("a.kvm")));
        QCOMPARE(st.MotionFileSize[0], int(QFileInfo(win.file("a.kvm")).size()));
        QCOMPARE(st.MotionPlatform[0], 1);
        QCOMPARE(st.MotionServoCount[0], 2);
        QCOMPARE(st.MotionSceneCount[0], 3);
        QCOMPARE(st.MotionRunTime[0], 1500);
        QCOMPARE(st.MotionPlatform[1], 2);
        // Each listed entry gets a slice named by its position, then the free-space slice comes
        // last.
        QCOMPARE(sliceLabels(p), (QStringList{"1", "2", "3", "E"}));
        // a.kvm has 2 modules and 3 scenes, which estimate_data puts at 128.
        QCOMPARE(p.Series1->slices().at(0)->value(), 128.0);
        // b.kvm and C.KVM each have 1 module and 1 scene, estimated at 64 each, so the free slice
        // is 24576 - 128 - 64 - 64 = 24256.
        QCOMPARE(p.Series1->slices().at(3)->value(), 24576.0 - 128 - 64 - 64);
        QVERIFY(win.dialogs.messages.isEmpty());

        // The action list takes the ".kva" files once it is shown.
        win.action("Y.Kva", 1, 3);
        // Showing the action list swaps in its 10 rows and the "*.kva" mask.
        p.RadioGroup1->setItemIndex(1);
        QCOMPARE(p.ListView1->rowCount(), 10);
        QCOMPARE(p.fileListMask(), QStringLiteral("*.kva"));
        // The folder is set again so the file list is read anew under the new mask; it now shows
        // x.kva and Y.Kva.
        p.setFileListFolder(win.files());
        QCOMPARE(p.FileListBox1->count(), 2);
        p.FileListBox1->item(0)->setSelected(true);
        p.FileListBox1->item(1)->setSelected(true);
        // Button1 (">") adds only the selected names, which is why both are selected first.
        click(p.Button1);
        QCOMPARE(listed(p), (QStringList{"x.kva", "Y.Kva"}));
        QCOMPARE(st.ActionStatementCount[0], 2);
        QCOMPARE(st.ActionStatementCount[1], 3);
        // Adding actions leaves the motion count as it was.
        QCOMPARE(st.MotionCount, 3);
    }

    // ">" without a selection does nothing at all; ">>" on an empty file list still refreshes.
    void addWithNothingToAdd() {
        fx::Window win;
        DownloadPage &p = win.page();
        // The path need not exist, because the refresh shows what the state holds and does not
        // read the file.
        setMotion(win.w->st, 0, "/nowhere/a.kvm", 1, 1, 1);
        win.w->st.MotionCount = 1;
        p.RefreshDownloadList();
        // Clicking a listed row puts its file name in status panel 0; the rest of the test reads
        // that panel to see whether a refresh took place.
        clickRow(p, 0);
        QCOMPARE(p.statusPanelText(0), QStringLiteral("a.kvm"));
        p.setFileListFolder(win.files()); // empty folder
        // With no selection, ">" leaves even the status panel alone.
        click(p.Button1);
        QCOMPARE(p.statusPanelText(0), QStringLiteral("a.kvm"));
        click(p.Button2);
        // ">>" refreshes the list even with nothing to add, and the refresh clears the panel.
        QCOMPARE(p.statusPanelText(0), QString());
    }

    void capacityIsPassedOverSilently() {
        fx::Window win;
        DownloadPage &p = win.page();
        // Files m00..m40 are 41 in all; the two-digit names make the alphabetical order match the
        // numeric one.
        for (int i = 0; i < 41; ++i)
            win.motion(QStringLiteral("m%1.kvm").arg(i, 2, 10, QChar('0')), 1, 0, 0);
        p.setFileListFolder(win.files());
        click(p.Button2);
        // Past 40 entries the rest are skipped, with no message shown.
        QCOMPARE(win.w->st.MotionCount, 40);
        QCOMPARE(listed(p).last(), QStringLiteral("m39.kvm"));
        // A drop on a full list adds nothing and shows no message either.
        drop(p, {win.file("m40.kvm")});
        QCOMPARE(win.w->st.MotionCount, 40);
        QVERIFY(win.dialogs.messages.isEmpty());
    }

    // A drop adds the files of the shown kind, whatever the case of their extension, in drop order; a
    // file that cannot be read is left out.
    void dropMixedFiles() {
        fx::Window win;
        DownloadPage &p = win.page();
        const QString a = win.motion("a.kvm", 1, 1, 1);
        const QString b = win.motion("b.kvm", 3, 2, 2);
        const QString caps = win.motion("D.KVM", 1, 1, 1);
        const QString act = win.action("x.kva", 1, 1);
        // The module-count field says 40 while no module blocks follow; the reader refuses it as
        // out of range.
        const QString refused = fx::write(win.file("r.kvm"), fx::motionLine(1, 0, 0, 500, 40)); // 40 modules
        // The drop order mixes an action file, which the motion list skips without a word, a
        // missing file, the refused file and good ones.
        drop(p, {a, act, win.file("missing.kvm"), caps, refused, b});

        // The good files keep their drop order; each refused or skipped file leaves no gap.
        QCOMPARE(listed(p), (QStringList{"a.kvm", "D.KVM", "b.kvm"}));
        QCOMPARE(win.w->st.MotionCount, 3);
        // b.kvm lands in slot 2, right after the two files before it, with its own platform and
        // scene count.
        QCOMPARE(win.w->st.MotionPlatform[2], 3);
        QCOMPARE(win.w->st.MotionSceneCount[2], 2);
        // Nothing of the left-out files stays behind the count.
        QVERIFY(win.w->st.MotionPaths[3].empty());
        QCOMPARE(win.w->st.MotionFileSize[3], 0);
        // One message covers every refused file, in drop order. The skipped .kva is not named,
        // since a file of the other kind is not a failure.
        QCOMPARE(win.dialogs.messages,
                 QStringList{ReadFailure + '\n' + win.file("missing.kvm") +
                             QString::fromUtf8(": 파일이 없습니다.") + '\n' + refused +
                             QString::fromUtf8(": 모듈 수나 씬 수가 읽을 수 있는 범위를 벗어납니다.")});
        // The folder of the dropped files becomes the remembered motion folder, with a trailing
        // slash, and the tree moves to it.
        QCOMPARE(kv::fromCp949(win.w->st.LastMotionPath), win.files() + "/");
        QCOMPARE(p.dirTreeFolder(), win.files());

        // A ".kva" dropped on the motion list adds nothing, but the list is refreshed.
        p.RefreshDownloadList();
        // The click fills the status panel, so the drop's refresh can be seen clearing it.
        clickRow(p, 0);
        QVERIFY(!p.statusPanelText(0).isEmpty());
        drop(p, {act});
        QCOMPARE(win.w->st.MotionCount, 3);
        QCOMPARE(p.statusPanelText(0), QString());
    }

    // A damaged action file is left out whole, with the read-failure message and the reason, naming
    // the file (%1); the files around it are listed.
    void damagedActionFileLeftOut_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray three = fx::actionLine(1, 3);
        // The header is the text up to and including the first ":2:", which ends the
        // statement-count field and the field after it, so that "three" and "one" have headers of
        // the same length.
        const QByteArray header = three.left(three.indexOf(":2:") + 3);
        // The single statement of a one-statement line: its header has the same length as the
        // three-statement header, so cutting at that length leaves only the statement.
        const QByteArray one = fx::actionLine(1, 1).mid(header.size());
        QTest::newRow("cut after the header")
            << header
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 0개 뒤에서 끝납니다.";
        // Cutting 3 bytes off the end breaks the third statement, leaving 2 whole ones.
        QTest::newRow("cut inside a statement")
            << three.chopped(3)
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 2개 뒤에서 끝납니다.";
        QTest::newRow("cut at a statement's end")
            << header + one
            << "%1: 손상된 파일입니다. 헤더에는 문이 3개라고 되어 있지만 파일은 1개 뒤에서 끝납니다.";
        // The header claims 2000 statements, which is within the limit, while only 3 follow.
        QTest::newRow("count larger than the data")
            << QByteArray(three).replace(":3:2:", ":2000:2:")
            << "%1: 손상된 파일입니다. 헤더에는 문이 2000개라고 되어 있지만 파일은 3개 뒤에서 끝납니다.";
        // 2001 is past the limit of 2000 per action, so the reason changes from a short file to
        // too many statements.
        QTest::newRow("more statements than the tool keeps")
            << QByteArray(three).replace(":3:2:", ":2001:2:")
            << "%1: 문이 너무 많습니다. 액션 하나에는 문을 2000개까지 넣을 수 있습니다.";
        QTest::newRow("empty") << QByteArray() << QString::fromUtf8("%1: 빈 파일입니다.");
        // A leading CRLF makes the first line empty; that is reported like an empty file.
        QTest::newRow("empty first line") << "\r\n" + three << QString::fromUtf8("%1: 빈 파일입니다.");
        const QString notText =
            QString::fromUtf8("%1: 텍스트로 읽을 수 없는 파일입니다. (UTF-16 또는 NUL 바이트)");
        QTest::newRow("NUL byte") << QByteArray(three).replace(":name:", QByteArray(":na\0me:", 8))
                                  << notText;
        // The line as utf16 encodes it is refused with the same not-text reason as the NUL byte.
        QTest::newRow("UTF-16") << utf16(three, false) << notText;
    }
    void damagedActionFileLeftOut() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        fx::Window win;
        DownloadPage &p = win.page();
        // The action list must be shown before the drop, or the .kva files would be skipped as the
        // wrong kind.
        p.RadioGroup1->setItemIndex(1);
        const QString a = win.action("a.kva", 1, 2);
        const QString bad = fx::write(win.file("bad.kva"), content);
        const QString b = win.action("b.kva", 3, 4);
        // The damaged file sits between two good ones, to show that the files around it are still
        // read.
        drop(p, {a, bad, b});
        // The expected text is the read-failure line, then the row's reason with %1 replaced by
        // the damaged file's path.
        QCOMPARE(win.dialogs.messages, QStringList{ReadFailure + '\n' + QString(reason).replace("%1", bad)});
        QCOMPARE(listed(p), (QStringList{"a.kva", "b.kva"}));
        QCOMPARE(win.w->st.ActionCount, 2);
        // b.kva takes slot 1 with its 4 statements, so the damaged file took no slot.
        QCOMPARE(win.w->st.ActionStatementCount[1], 4);
        QVERIFY(win.w->st.ActionPaths[2].empty());
        QCOMPARE(win.w->st.ActionStatementCount[2], 0);
    }

    // Files that another program keeps locked are read without the lock once the operation has waited about
    // a second in all: ">>" over several of them waits once, not once for each.
    void lockedFilesWaitOnceInAll() {
        fx::Window win;
        DownloadPage &p = win.page();
        std::vector<int> held;
        for (const char *name : {"a.kvm", "b.kvm", "c.kvm"}) {
            const QString file = win.motion(name, 1, 1, 1);
            // Each file is opened and locked exclusively with flock; the descriptors stay open
            // until after the click, so ">>" meets all three locked.
            held.push_back(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
            QCOMPARE(::flock(held.back(), LOCK_EX), 0);
        }
        p.setFileListFolder(win.files());
        QElapsedTimer clock;
        clock.start();
        click(p.Button2);
        const qint64 waited = clock.elapsed();
        for (const int fd : held)
            ::close(fd);
        QCOMPARE(listed(p), (QStringList{"a.kvm", "b.kvm", "c.kvm"}));
        QVERIFY(win.dialogs.messages.isEmpty());
        // Waiting for each file would take about three times kv::FileLockWaitMs; staying under
        // twice that shows a single wait shared by all three.
        QVERIFY2(waited < 2 * kv::FileLockWaitMs, qPrintable(QString("waited %1 ms").arg(waited)));
    }

    // ">>" and a drop list every file that reads, whatever files around it are refused, and then say once
    // which files were refused and why, each named.
    void everyReadableFileIsListed_data() {
        // The same set of files is added once by ">>" and once by a drop.
        QTest::addColumn<bool>("byDrop");
        QTest::newRow(">>") << false;
        QTest::newRow("drop") << true;
    }
    void everyReadableFileIsListed() {
        QFETCH(bool, byDrop);
        fx::Window win;
        DownloadPage &p = win.page();
        const QString a = win.motion("a.kvm", 1, 1, 1);
        // The sixth field is "z" where an integer is expected.
        const QString bad = fx::write(win.file("b.kvm"), "1:4:c:a:e:z:n:0:1:0:0:0:0:");
        const QString c = win.motion("c.kvm", 2, 1, 1);
        const QString empty = fx::write(win.file("d.kvm"), "");
        // The module-count field says 40 with no module blocks, as in dropMixedFiles.
        const QString counts = fx::write(win.file("e.kvm"), fx::motionLine(1, 0, 0, 500, 40)); // 40 modules
        const QString large = win.file("f.kvm");
        // A valid line at the start, but a size one byte past kv::MaxFileBytes, so only the size
        // can refuse it.
        QVERIFY(placeSparseFile(large, fx::motionLine(1, 1, 1) + "\r\n", qint64(kv::MaxFileBytes) + 1));
        const QString g = win.motion("g.kvm", 3, 1, 1);
        if (byDrop) {
            // The drop order matches the folder's alphabetical order, so both ways expect the same
            // entries and the same message lines.
            drop(p, {a, bad, c, empty, counts, large, g});
        } else {
            p.setFileListFolder(win.files());
            click(p.Button2);
        }
        QCOMPARE(listed(p), (QStringList{"a.kvm", "c.kvm", "g.kvm"}));
        QCOMPARE(win.w->st.MotionCount, 3);
        QCOMPARE(win.w->st.MotionPlatform[2], 3);
        QVERIFY(win.w->st.MotionPaths[3].empty());
        QCOMPARE(win.w->st.MotionFileSize[3], 0);
        // The reasons come in file order, each naming its file, under a single read-failure line.
        const QStringList lines{ReadFailure, bad + QString::fromUtf8(": \"z\"은(는) 올바른 정수가 아닙니다."),
                                empty + QString::fromUtf8(": 빈 파일입니다."),
                                counts +
                                    QString::fromUtf8(": 모듈 수나 씬 수가 읽을 수 있는 범위를 벗어납니다."),
                                large + QString::fromUtf8(": 16 MiB보다 큰 파일입니다.")};
        QCOMPARE(win.dialogs.messages, QStringList{lines.join('\n')});
    }

    void dropNameOutsideCodePage() {
        fx::Window win;
        DownloadPage &p = win.page();
        // The name holds a character that code page 949 cannot encode; paths are kept in that code
        // page, so the file is refused.
        const QString odd = win.motion(QString::fromUtf8("😀.kvm"), 1, 1, 1);
        drop(p, {odd});
        QCOMPARE(win.w->st.MotionCount, 0);
        QCOMPARE(win.dialogs.messages,
                 QStringList{ReadFailure +
                             QString::fromUtf8("\n코드 페이지 949로 쓸 수 없는 파일 이름입니다: ") + odd});
    }

    void deleteEntries() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        const char *names[] = {"/f/1.kvm", "/f/2.kvm", "/f/3.kvm", "/f/4.kvm", "/f/5.kvm"};
        // Slot i gets i servos, i + 1 scenes and the size 1000 + i.
        for (int i = 0; i < 5; ++i)
            setMotion(st, i, names[i], 1, i, i + 1);
        st.MotionCount = 5;
        p.RefreshDownloadList();

        // Without a selected row the button does nothing.
        click(p.DeleteBt);
        QCOMPARE(st.MotionCount, 5);

        clickRow(p, 2);
        // Deleting row 2 (3.kvm) shifts the entries after it up by one slot.
        click(p.DeleteBt);
        QCOMPARE(listed(p), (QStringList{"1.kvm", "2.kvm", "4.kvm", "5.kvm"}));
        QCOMPARE(st.MotionCount, 4);
        // Every entry keeps its own values.
        QCOMPARE(st.MotionServoCount[2], 3);
        QCOMPARE(st.MotionSceneCount[3], 5);
        QCOMPARE(st.MotionFileSize[3], 1004);
        // The vacated last slot is cleared, not left holding a copy of 5.kvm.
        QVERIFY(st.MotionPaths[4].empty());
        QCOMPARE(st.MotionSceneCount[4], 0);
        // The highlight and the current row stay on row 2, which now shows 4.kvm, and the status
        // bar names it.
        QCOMPARE(p.dropTargetRow(), 2);
        QCOMPARE(p.ListView1->currentRow(), 2);
        QCOMPARE(p.statusPanelText(0), QStringLiteral("4.kvm"));

        // The Delete key acts on the selected row and leaves the status bar empty.
        clickRow(p, 0);
        // The key deletes like the button, but unlike it leaves the status bar empty.
        QTest::keyClick(p.ListView1, Qt::Key_Delete);
        QCOMPARE(listed(p), (QStringList{"2.kvm", "4.kvm", "5.kvm"}));
        QCOMPARE(p.statusPanelText(0), QString());

        // A free row deletes nothing.
        clickRow(p, 7);
        click(p.DeleteBt);
        QCOMPARE(st.MotionCount, 3);
    }

    void deleteOnlyAndFromFullList() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        setMotion(st, 0, "/f/only.kvm", 1, 1, 1);
        st.MotionCount = 1;
        p.RefreshDownloadList();
        clickRow(p, 0);
        click(p.DeleteBt);
        QCOMPARE(st.MotionCount, 0);
        QVERIFY(listed(p).isEmpty());
        // After the only entry is deleted, the current row and the highlight fall back to row 0.
        QCOMPARE(p.ListView1->currentRow(), 0);
        QCOMPARE(p.dropTargetRow(), 0);

        // Capacity is cut to 3 so that the list is full and the delete must clear its very last
        // slot.
        st.MaxMotions = 3;
        st.MotionPaths.resize(3);
        for (int i = 0; i < 3; ++i)
            setMotion(st, i, QByteArray("/f/" + QByteArray::number(i) + ".kvm").constData(), 1, 1, 1);
        st.MotionCount = 3;
        p.RefreshDownloadList();
        clickRow(p, 0);
        click(p.DeleteBt);
        QCOMPARE(listed(p), (QStringList{"1.kvm", "2.kvm"}));
        // The last slot of the full list is cleared after the entries shift.
        QVERIFY(st.MotionPaths[2].empty());
        QCOMPARE(st.MotionPlatform[2], 0);
    }

    // "marked" is the row expected to hold the highlight after the move, or -1 where nothing moves
    // and it is not checked.
    void moves_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("marked");
        const QStringList same{"a.kvm", "b.kvm", "c.kvm"};
        QTest::newRow("first up") << 0 << "UpArrowBt" << same << -1;
        QTest::newRow("last down") << 2 << "DownArrowBt" << same << -1;
        // Row 4 is a free row, past the three entries.
        QTest::newRow("free row up") << 4 << "UpArrowBt" << same << -1;
        QTest::newRow("free row down") << 4 << "DownArrowBt" << same << -1;
        QTest::newRow("middle up") << 1 << "UpArrowBt" << QStringList{"b.kvm", "a.kvm", "c.kvm"} << 0;
        QTest::newRow("middle down") << 1 << "DownArrowBt" << QStringList{"a.kvm", "c.kvm", "b.kvm"} << 2;
    }
    void moves() {
        QFETCH(int, row);
        QFETCH(QString, button);
        QFETCH(QStringList, after);
        QFETCH(int, marked);
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        setMotion(st, 0, "/f/a.kvm", 1, 1, 1);
        setMotion(st, 1, "/f/b.kvm", 2, 2, 2);
        setMotion(st, 2, "/f/c.kvm", 3, 3, 3);
        st.MotionCount = 3;
        p.RefreshDownloadList();
        clickRow(p, row);
        // The button is found by its objectName, so the data rows can name it as a string.
        click(win.w->findChild<QPushButton *>(button));
        QCOMPARE(listed(p), after);
        if (marked >= 0) {
            QCOMPARE(p.dropTargetRow(), marked);
            QCOMPARE(p.CurrentListItem, marked);
            QCOMPARE(p.statusPanelText(0), QStringLiteral("b.kvm"));
        }
        // The values travel with their files, so each entry's estimate stays its own.
        for (int i = 0; i < 3; ++i) {
            const QString name = QFileInfo(kv::fromCp949(st.MotionPaths[size_t(i)])).fileName();
            // setMotion gave each file a servo count and platform equal to its letter's place (a =
            // 1, b = 2, c = 3), so this checks the values moved with the file.
            const int n = name.at(0).unicode() - 'a' + 1;
            QCOMPARE(st.MotionServoCount[size_t(i)], n);
            QCOMPARE(st.MotionPlatform[size_t(i)], n);
        }
    }

    // The keypad's plus and minus move the selected row as the buttons do, and like them do nothing
    // without one.
    void moveKeys() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        // Capacity 3 with three entries, so the list is full while moving.
        st.MaxMotions = 3;
        st.MotionPaths.resize(3);
        listABC(p, st);
        const QStringList same{"a.kvm", "b.kvm", "c.kvm"};
        // No row has been selected yet, so neither the buttons nor the keys move anything.
        click(p.UpArrowBt);
        click(p.DownArrowBt);
        QCOMPARE(listed(p), same);
        for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus}) {
            QTest::keyClick(p.ListView1, key, Qt::KeypadModifier);
            QCOMPARE(listed(p), same);
        }

        clickRow(p, 2);
        // Keypad plus moves c.kvm from row 2 up to row 1; the current row and the highlight go
        // with it, but unlike the button the key leaves the status bar empty.
        QTest::keyClick(p.ListView1, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(listed(p), (QStringList{"a.kvm", "c.kvm", "b.kvm"}));
        QCOMPARE(p.CurrentListItem, 1);
        QCOMPARE(p.dropTargetRow(), 1);
        QCOMPARE(p.statusPanelText(0), QString());
        clickRow(p, 0);
        // Keypad minus moves a.kvm from row 0 down to row 1.
        QTest::keyClick(p.ListView1, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(listed(p), (QStringList{"c.kvm", "a.kvm", "b.kvm"}));
        // The main keyboard's plus is not the keypad's.
        clickRow(p, 1);
        // Plus without the keypad modifier leaves the list as it was.
        QTest::keyClick(p.ListView1, Qt::Key_Plus);
        QCOMPARE(listed(p), (QStringList{"c.kvm", "a.kvm", "b.kvm"}));
    }

    // A moved row stays the selected one, so the next key or button acts on it again.
    void movedRowStaysSelected_data() {
        // From a b c: "plus twice" on row 2 gives a c b, then c a b, selected 0. "down, then plus"
        // on row 0 gives b a c, then a b c again, selected 0. "minus twice" on row 0 gives b a c,
        // then b c a, selected 2.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected"); // -1: none
        const QStringList cab{"c.kvm", "a.kvm", "b.kvm"};
        QTest::newRow("plus twice") << 2 << QStringList{"+", "+"} << cab << 0;
        QTest::newRow("plus, then up") << 2 << QStringList{"+", "UpArrowBt"} << cab << 0;
        QTest::newRow("up twice") << 2 << QStringList{"UpArrowBt", "UpArrowBt"} << cab << 0;
        QTest::newRow("minus twice") << 0 << QStringList{"-", "-"} << QStringList{"b.kvm", "c.kvm", "a.kvm"}
                                     << 2;
        QTest::newRow("down, then plus")
            << 0 << QStringList{"DownArrowBt", "+"} << QStringList{"a.kvm", "b.kvm", "c.kvm"} << 0;
        // c.kvm moves to row 1 and is then deleted there; -1 skips the selection checks after a
        // delete.
        QTest::newRow("plus, then delete")
            << 2 << QStringList{"+", "DeleteBt"} << QStringList{"a.kvm", "b.kvm"} << -1;
        QTest::newRow("plus, then Delete key")
            << 2 << QStringList{"+", "del"} << QStringList{"a.kvm", "b.kvm"} << -1;
    }
    void movedRowStaysSelected() {
        QFETCH(int, row);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        QFETCH(int, selected);
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        listABC(p, st);
        clickRow(p, row);
        for (const QString &step : steps) {
            // "+" and "-" stand for the keypad keys, "del" for the Delete key, and any other step
            // names a button.
            if (step == "+" || step == "-")
                QTest::keyClick(p.ListView1, step == "+" ? Qt::Key_Plus : Qt::Key_Minus, Qt::KeypadModifier);
            else if (step == "del")
                QTest::keyClick(p.ListView1, Qt::Key_Delete);
            else
                click(win.w->findChild<QPushButton *>(step));
        }
        QCOMPARE(listed(p), after);
        if (selected < 0)
            return;
        QCOMPARE(p.CurrentListItem, selected);
        QCOMPARE(p.dropTargetRow(), selected);
        // Exactly one row is selected, and it is the moved one.
        const QModelIndexList rows = p.ListView1->selectionModel()->selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front().row(), selected);
    }

    // The row drawn highlighted after a delete is the selected row, so the next press of 지우기 or of the
    // Delete key deletes the entry it shows; past the last entry the highlighted free row deletes nothing.
    // A row the user selects afterwards, by click or arrow key, is then the only one highlighted.
    void deleteAgainDeletesTheHighlightedRow_data() {
        QTest::addColumn<int>("row");
        // A step that is a number is clicked as that row, read with toInt.
        QTest::addColumn<QStringList>("steps"); // "DeleteBt", "Delete" (the key), "Down" (the arrow), a row
        QTest::addColumn<QStringList>("after");
        const QStringList three{"DeleteBt", "DeleteBt", "DeleteBt"};
        // From row 1 of 1..5: deleting 2 leaves the highlight on row 1, now 3; then 3 goes, then
        // 4, leaving 1 and 5.
        QTest::newRow("지우기 three times") << 1 << three << QStringList{"1.kvm", "5.kvm"};
        QTest::newRow("Delete key three times")
            << 1 << QStringList{"Delete", "Delete", "Delete"} << QStringList{"1.kvm", "5.kvm"};
        // Deleting 5 from row 4 leaves row 4 free and highlighted, so the second press deletes
        // nothing.
        QTest::newRow("지우기 from the last entry")
            << 4 << QStringList{"DeleteBt", "DeleteBt"} << QStringList{"1.kvm", "2.kvm", "3.kvm", "4.kvm"};
        // After 2 is deleted, row 3 (5.kvm) is clicked and deleted, leaving 1, 3 and 4.
        QTest::newRow("지우기, another row clicked, 지우기")
            << 1 << QStringList{"DeleteBt", "3", "DeleteBt"} << QStringList{"1.kvm", "3.kvm", "4.kvm"};
        // After 2 is deleted, Down moves from row 1 to row 2 (4.kvm), which is then deleted.
        QTest::newRow("지우기, arrow down, 지우기")
            << 1 << QStringList{"DeleteBt", "Down", "DeleteBt"} << QStringList{"1.kvm", "3.kvm", "5.kvm"};
    }
    void deleteAgainDeletesTheHighlightedRow() {
        QFETCH(int, row);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        for (int i = 0; i < 5; ++i)
            setMotion(st, i, QByteArray("/f/" + QByteArray::number(i + 1) + ".kvm").constData(), 1, 1, 1);
        st.MotionCount = 5;
        p.RefreshDownloadList();
        clickRow(p, row);
        for (const QString &step : steps) {
            // Before every step, exactly one row is drawn highlighted and it is the selected one,
            // so the next delete hits the row the user sees.
            const QList<int> shown = highlightedRows(p);
            QCOMPARE(shown.size(), 1);
            QCOMPARE(selectedRows(p), shown);
            // The name is empty for a free row, whose delete must remove nothing.
            const QString name = rowNames(p).at(shown[0]);
            const qsizetype before = listed(p).size();
            if (step == "DeleteBt")
                click(p.DeleteBt);
            else if (step == "Delete")
                QTest::keyClick(p.ListView1, Qt::Key_Delete);
            else if (step == "Down")
                QTest::keyClick(p.ListView1, Qt::Key_Down);
            else
                clickRow(p, step.toInt());
            if (step.startsWith("Delete")) {
                // A delete on a listed row removes exactly that entry; on a free row the count
                // stays the same.
                QCOMPARE(listed(p).size(), name.isEmpty() ? before : before - 1);
                QVERIFY(name.isEmpty() || !listed(p).contains(name));
            }
        }
        QCOMPARE(highlightedRows(p).size(), 1);
        QCOMPARE(selectedRows(p), highlightedRows(p));
        QCOMPARE(listed(p), after);
    }

    void clearAsksNothing() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        setMotion(st, 0, "/f/a.kvm", 1, 1, 1);
        setMotion(st, 1, "/f/b.kvm", 1, 1, 1);
        st.MotionCount = 2;
        p.RefreshDownloadList();
        // DelAllBt clears at once: no question is recorded, and every slot is wiped.
        click(p.DelAllBt);
        QCOMPARE(st.MotionCount, 0);
        QVERIFY(st.MotionPaths[1].empty());
        QCOMPARE(st.MotionServoCount[1], 0);
        QVERIFY(win.dialogs.questions.isEmpty());
        // The chart is back to the free-space slice alone.
        QCOMPARE(sliceLabels(p), QStringList{"E"});
    }

    // Four entries of 6400 bytes exceed 24576 and hide the chart; four of 6144 fill it exactly.
    void memoryExceeded_data() {
        // With 0 modules, 1055 scenes estimate to 6400 each (4 * 6400 = 25600, over 24576) and
        // 1014 scenes to 6144 (4 * 6144 = 24576, exactly full).
        QTest::addColumn<int>("scenes");
        QTest::addColumn<bool>("chartShown");
        QTest::newRow("25600") << 1055 << false;
        QTest::newRow("exactly 24576") << 1014 << true;
    }
    void memoryExceeded() {
        QFETCH(int, scenes);
        QFETCH(bool, chartShown);
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        for (int i = 0; i < 4; ++i)
            setMotion(st, i, "/f/m.kvm", i, 0, scenes);
        st.MotionCount = 4;
        p.RefreshDownloadList();
        QCOMPARE(p.Chart1->isVisible(), chartShown);
        // They show only while the chart is hidden; meanwhile no text of theirs peeps out beside it.
        QCOMPARE(p.Label6->isVisible(), !chartShown);
        QCOMPARE(p.Label8->isVisible(), !chartShown);
        QCOMPARE(p.Label6->text(), QString::fromUtf8("메모리"));
        QCOMPARE(p.Label8->text(), QString::fromUtf8("초과"));
        // The labels lie under the chart.
        QCOMPARE(p.Chart1->geometry().intersects(p.Label6->geometry()), true);
        // The chart comes after Label8 among Panel1's children, so it is stacked above the labels
        // that lie under it.
        QVERIFY(p.Panel1->children().indexOf(p.Chart1) > p.Panel1->children().indexOf(p.Label8));
        if (chartShown) {
            QCOMPARE(sliceLabels(p), (QStringList{"1", "2", "3", "4", "E"}));
            // A list filled exactly keeps a grey "E" slice of size 0.
            QCOMPARE(p.Series1->slices().last()->value(), 0.0);
            QCOMPARE(p.Series1->slices().last()->brush().color(), QColor(0x80, 0x80, 0x80));
        }
    }

    // Slice and row colours by platform code; panel 2 shows codes outside the table as 0.
    void coloursAndDetails_data() {
        QTest::addColumn<int>("code");
        // An invalid colour stands for the list's Base palette colour, which code 0 and free rows
        // use.
        QTest::addColumn<QColor>("colour"); // invalid: the system window colour
        QTest::addColumn<QString>("panel2");
        QTest::newRow("0") << 0 << QColor() << "0";
        QTest::newRow("1") << 1 << QColor(0x62, 0x84, 0xDF) << "1";
        QTest::newRow("2") << 2 << QColor(0xFF, 0x80, 0xFF) << "2";
        QTest::newRow("3") << 3 << QColor(0xFF, 0x68, 0x68) << "3";
        QTest::newRow("4") << 4 << QColor(0xF3, 0xDC, 0x6D) << "4";
        // Code 120 is in the table: grey, shown as 120. Code 99 is not: also grey, but shown as 0.
        QTest::newRow("in table") << 120 << QColor(0x80, 0x80, 0x80) << "120";
        QTest::newRow("not in table") << 99 << QColor(0x80, 0x80, 0x80) << "0";
    }
    void coloursAndDetails() {
        QFETCH(int, code);
        QFETCH(QColor, colour);
        QFETCH(QString, panel2);
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        setMotion(st, 0, "/f/a.kvm", code, 2, 3);
        st.MotionRunTime[0] = 1500;
        st.MotionCount = 1;
        p.RefreshDownloadList();
        // The row colour and the entry's slice colour are the same.
        const QColor expected = colour.isValid() ? colour : p.ListView1->palette().color(QPalette::Base);
        QCOMPARE(p.ListView1CustomDrawItem(0), expected);
        QCOMPARE(p.Series1->slices().at(0)->brush().color(), expected);
        // Row 1 is free and drawn in the Base colour.
        QCOMPARE(p.ListView1CustomDrawItem(1), p.ListView1->palette().color(QPalette::Base));
        clickRow(p, 0);
        QStringList panels;
        for (int i = 0; i < 5; ++i)
            panels << p.statusPanelText(i);
        // Name, size (1000 from setMotion slot 0), platform code, scene count and run time.
        QCOMPARE(panels, (QStringList{"a.kvm", "1000 [Bytes]", panel2, "3 [Scenes]", "1500 [msec]"}));
    }

    void actionDetailsAndFreeRow() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        p.RadioGroup1->setItemIndex(1);
        st.ActionPaths[0] = "/f/x.kva";
        st.ActionFileSize[0] = 77;
        st.ActionPlatform[0] = 1;
        st.ActionStatementCount[0] = 19;
        st.ActionCount = 1;
        p.RefreshDownloadList();
        // 19 statements estimate to 256, as in estimate_data, and the action list's free slice
        // starts from 8192.
        QCOMPARE(p.Series1->slices().at(0)->value(), 256.0);
        QCOMPARE(p.Series1->slices().last()->value(), 8192.0 - 256);
        clickRow(p, 0);
        QStringList panels;
        for (int i = 0; i < 5; ++i)
            panels << p.statusPanelText(i);
        // Action entries show statements in panel 3, and panel 4 stays empty.
        QCOMPARE(panels, (QStringList{"x.kva", "77 [Bytes]", "1", "19 [St.]", ""}));
        // Row 3 is free: no name, with sizes and counts shown as 0.
        clickRow(p, 3);
        QCOMPARE(p.statusPanelText(0), QString());
        QCOMPARE(p.statusPanelText(1), QStringLiteral("0 [Bytes]"));
        QCOMPARE(p.statusPanelText(3), QStringLiteral("0 [St.]"));
    }

    // Lists read with gaps are closed up in order; capacities are held to the per-slot tables.
    void compactLists() {
        fx::Window win;
        DownloadPage &p = win.page();
        ToolState &st = win.w->st;
        // Entries sit in slots 1 and 5 while the count says 2, as a list read with gaps would.
        setMotion(st, 1, "/f/a.kvm", 1, 1, 1);
        setMotion(st, 5, "/f/b.kvm", 2, 2, 2);
        // A stray value in a free slot must be cleared when the list is closed up.
        st.MotionPlatform[3] = 7; // a free slot's stray value
        st.MotionCount = 2;
        st.MaxActions = 500;
        p.CompactLists();
        QCOMPARE(st.MotionCount, 2);
        QCOMPARE(st.MotionPaths[0], std::string("/f/a.kvm"));
        QCOMPARE(st.MotionPaths[1], std::string("/f/b.kvm"));
        QCOMPARE(st.MotionServoCount[1], 2);
        // Slot 1 now holds what slot 5 held, size 1005 included.
        QCOMPARE(st.MotionFileSize[1], 1005);
        QVERIFY(st.MotionPaths[5].empty());
        QCOMPARE(st.MotionPlatform[3], 0);
        QCOMPARE(st.MotionPlatform[5], 0);
        // A capacity of 500 is brought down to 50, and the path table is resized to match.
        QCOMPARE(st.MaxActions, 50);
        QCOMPARE(st.ActionPaths.size(), size_t(50));

        // Adding after closing up goes to the first free slot.
        drop(p, {win.motion("c.kvm", 1, 1, 1)});
        QCOMPARE(listed(p), (QStringList{"a.kvm", "b.kvm", "c.kvm"}));
    }

    // The tree opens at the remembered folder and shows its name, across and down, also though it lies
    // deep and the tree reads folders in the background.
    void treeOpensAtTheRememberedFolder() {
        // Right under /tmp, whatever TMPDIR holds, so that the folder lies 18 levels deep on every run.
        QTemporaryDir dir(QStringLiteral("/tmp/kv-tree-XXXXXX"));
        // The path is the temporary folder, then l1..l15, then zz.
        QVERIFY(dir.isValid());
        QString parent = dir.path();
        for (int level = 1; level <= 15; ++level)
            parent += QStringLiteral("/l%1").arg(level);
        // Forty sibling folders d00..d39 sort before "zz", so once they are read the target row
        // moves far down and must be scrolled to.
        for (int i = 0; i < 40; ++i)
            QVERIFY(QDir(parent).mkpath(QStringLiteral("d%1").arg(i, 2, 10, QChar('0'))));
        const QString target = parent + "/zz";
        QVERIFY(QDir().mkpath(target));
        // The INI remembers the target as the motion folder, with a trailing slash.
        fx::write(kv::programIniPath(dir.path()),
                  "[Config]\nLastest Motion Path=" + QFile::encodeName(target) + "/\n");
        kv::ScriptedDialogs dialogs;
        KvdeskWindow w(dialogs, dir.path());
        DownloadPage &p = *w.downloadPage;
        // The spy is attached before show, so no directoryLoaded signal of the background reading
        // is missed.
        QSignalSpy loaded(p.DirModel, &QFileSystemModel::directoryLoaded);
        w.show();
        QCOMPARE(p.dirTreeFolder(), target);
        // Until the siblings are read the folder's row sits near the top, in view by chance.
        const auto parentRead = [&] {
            for (const QList<QVariant> &args : loaded)
                if (args.at(0).toString() == parent)
                    return true;
            return false;
        };
        // 20 seconds leave the background reading time on a slow disk.
        QTRY_VERIFY_WITH_TIMEOUT(parentRead(), 20000);
        // The row's rect runs to the column's end; its name is the part the delegate asks for.
        const auto nameShown = [&] {
            const QModelIndex index = p.DirTree1->currentIndex();
            const QRect row = p.DirTree1->visualRect(index);
            const QRect name(
                row.topLeft(),
                QSize(qMin(row.width(), p.DirTree1->sizeHintForIndex(index).width()), row.height()));
            return p.DirModel->filePath(index) == target && p.DirTree1->viewport()->rect().contains(name);
        };
        QTRY_VERIFY_WITH_TIMEOUT(nameShown(), 20000);
    }

    // At start and after switching lists the tree shows the current folder without scrolling sideways
    // past the names of the folders above it.
    void treeShowsNamesFromTheirStart() {
        // Right under /tmp, whatever TMPDIR holds, so that the folders lie at the same depth on every run.
        QTemporaryDir dir(QStringLiteral("/tmp/kv-tree-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString motions = dir.filePath("motions"), actions = dir.filePath("actions");
        QVERIFY(QDir().mkpath(motions) && QDir().mkpath(actions));
        // A sibling whose name is far wider than the tree.
        QVERIFY(QDir(dir.path()).mkpath(QString(150, u'w')));
        fx::write(kv::programIniPath(dir.path()),
                  "[Config]\nLastest Motion Path=" + QFile::encodeName(motions) +
                      "/\nLastest Action Path=" + QFile::encodeName(actions) + "/\n");
        kv::ScriptedDialogs dialogs;
        KvdeskWindow w(dialogs, dir.path());
        DownloadPage &p = *w.downloadPage;
        QTreeView *tree = p.DirTree1;
        w.show();
        // Waiting until the column is wider than the viewport makes sure sideways scrolling is
        // possible before checking it.
        QTRY_VERIFY_WITH_TIMEOUT(tree->header()->sectionSize(0) > tree->viewport()->width(), 20000);

        // Three checks: the current folder is the expected one, its name ends inside the viewport,
        // and neither it nor any folder above it starts left of the viewport.
        const auto namesFromTheirStart = [&](const QString &folder) {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents(); // the tree lays out and answers its scroll bars
            QModelIndex index = tree->currentIndex();
            if (p.DirModel->filePath(index) != folder)
                return false;
            const QRect row = tree->visualRect(index);
            if (row.left() + tree->sizeHintForIndex(index).width() > tree->viewport()->width())
                return false;
            for (; index.isValid(); index = index.parent())
                if (tree->visualRect(index).left() < 0)
                    return false;
            return true;
        };
        QVERIFY(namesFromTheirStart(motions));
        // Switching lists moves the tree to the remembered action folder and back.
        p.RadioGroup1->setItemIndex(1);
        QVERIFY(namesFromTheirStart(actions));
        p.RadioGroup1->setItemIndex(0);
        QVERIFY(namesFromTheirStart(motions));
    }

    // Moving through the tree by keyboard chooses the folder as a click does.
    void treeKeysChooseTheFolder() {
        fx::Window win;
        DownloadPage &p = win.page();
        QVERIFY(QDir(win.files()).mkpath("a") && QDir(win.files()).mkpath("b"));
        win.motion("a/x.kvm", 1, 1, 1);
        win.motion("b/y.kvm", 1, 1, 1);
        const QString a = win.file("a"), b = win.file("b");
        // The tree starts at folder a.
        p.setDirTreeFolder(a);
        // Folder b must be read and show right below a before the arrow key can reach it.
        QTRY_VERIFY_WITH_TIMEOUT(p.DirTree1->indexBelow(p.DirTree1->currentIndex()) == p.DirModel->index(b),
                                 20000);
        p.DirTree1->setFocus();

        // The Down arrow chooses b as a click would: the file list, the remembered motion folder
        // and the shown names follow it.
        QTest::keyClick(p.DirTree1, Qt::Key_Down);
        QCOMPARE(p.dirTreeFolder(), b);
        QCOMPARE(p.fileListFolder(), b);
        QCOMPARE(kv::fromCp949(win.w->st.LastMotionPath), b);
        QCOMPARE(p.FileListBox1->count(), 1);
        QCOMPARE(p.FileListBox1->item(0)->text(), QStringLiteral("y.kvm"));

        // Up returns to a, and its file list shows x.kvm.
        QTest::keyClick(p.DirTree1, Qt::Key_Up);
        QCOMPARE(p.fileListFolder(), a);
        QCOMPARE(p.FileListBox1->item(0)->text(), QStringLiteral("x.kvm"));
        QVERIFY(win.dialogs.messages.isEmpty());
    }

    void switchKind() {
        fx::Window win;
        DownloadPage &p = win.page();
        QDir(win.files()).mkpath("acts");
        const QString acts = QDir(win.files()).filePath("acts");
        win.action("acts/x.kva", 1, 1);
        win.motion("acts/y.kvm", 1, 1, 1);
        // The remembered action folder is set before switching, so the switch opens there.
        win.w->st.LastActionPath = kv::toCp949(acts);
        QWidget *item1 = p.RadioGroup1->findChild<QWidget *>("RadioGroup1Item1");
        // The click lands on the radio indicator, 8 pixels in, as a user's click would.
        QTest::mouseClick(item1, Qt::LeftButton, {}, QPoint(8, item1->height() / 2)); // on the indicator
        QCOMPARE(p.RadioGroup1->itemIndex(), 1);
        QCOMPARE(p.fileListMask(), QStringLiteral("*.kva"));
        QCOMPARE(p.fileListFolder(), acts);
        QCOMPARE(p.dirTreeFolder(), acts);
        // The folder holds x.kva and y.kvm, but the mask lets only x.kva through.
        QCOMPARE(p.FileListBox1->count(), 1);
        QCOMPARE(p.ListView1->rowCount(), 10);

        // A remembered folder that is gone leaves tree, mask and file list as they were.
        win.w->st.LastMotionPath = "/no/such/folder/";
        p.RadioGroup1->setItemIndex(0);
        // The rows switch to the 40 motion rows, while mask, file list and tree stay on the action
        // folder.
        QCOMPARE(p.fileListMask(), QStringLiteral("*.kva"));
        QCOMPARE(p.fileListFolder(), acts);
        QCOMPARE(p.ListView1->rowCount(), 40);
    }
};

// QTEST_MAIN makes the QApplication that the windows need and runs every private slot as a test,
// each _data slot feeding the slot of the same name.
QTEST_MAIN(TestDownloadList)
#include "test_download_list.moc"
