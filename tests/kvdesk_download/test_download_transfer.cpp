// The download button against the fake controller: what is sent, and what the user is told.
#include "fixtures.h"
#include "waitclicks.h"
#include "windowrig.h"

#include "fakecontroller.h"
#include "memo.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const char *text) {
    Bytes out;
    for (const QByteArray &b : QByteArray(text).split(' '))
        if (!b.isEmpty())
            out.push_back(uint8_t(b.toUInt(nullptr, 16)));
    return out;
}

bool contains(const Bytes &hay, const Bytes &needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

const QString NoAnswer = QString::fromUtf8("컨트롤러 응답 실패입니다.");

// The window with its port open on the fake controller.
struct Rig : fx::Window {
    kv::FakeController sim;

    bool open() {
        return rig::connectToFake(*w, sim, dialogs, [&] { return page().DownloadBt->isEnabled(); });
    }
    void drop(const QStringList &paths) { page().AddDroppedFiles(paths); }
    void download() { QTest::mouseClick(page().DownloadBt, Qt::LeftButton); }
    QStatusBar *statusBar() { return w->StatusBar1; }
};

} // namespace

class TestDownloadTransfer : public QObject {
    Q_OBJECT
  private slots:
    // One action with one statement: the exact image, and the success message with the memory left
    // (T41 ends in its own colon, and the message adds another).
    void actionDownload() {
        Rig r;
        QVERIFY(r.open());
        r.page().RadioGroup1->setItemIndex(1);
        r.drop({r.action("x.kva", 1, 1)});
        r.download();

        QCOMPARE(r.dialogs.messages, QStringList{QString::fromUtf8(
                                         "액션 파일  성공입니다. : 1개\n\r남은 메모리 : : 8.173 KBytes")});
        QCOMPARE(r.sim.downloads.size(), size_t(1));
        const auto &d = r.sim.downloads[0];
        QCOMPARE(d.command, uint8_t(2));
        QCOMPARE(d.platform, uint8_t(1));
        QCOMPARE(d.payload, hex("00 00 00 00 01 00 01 00 00 00 00 00 00 00 01 05 00 00 00"));
        QVERIFY(d.checksumOk);
        const Bytes image = hex("FF FF AA 55 AA 55 37 BA 02 01 00 00 00 13 "
                                "00 00 00 00 01 00 01 00 00 00 00 00 00 00 01 05 00 00 00 04");
        const Bytes &got = r.sim.received();
        QVERIFY(got.size() >= image.size());
        QCOMPARE(Bytes(got.end() - ptrdiff_t(image.size()), got.end()), image);
        QVERIFY(contains(got, hex("FF FF AA 55 AA 55 37 BA 1F 01 00 00 00 01 02 02"))); // start, kind 2
        QVERIFY(contains(got, hex("FF FF AA 55 AA 55 37 BA 0F 01 00 00 00 01 02 02"))); // free memory
        QVERIFY(r.page().DownloadBt->isEnabled());
    }

    // Statements of kinds the action editor has no page for (a file from another tool) are listed and sent
    // as they were read: the controller, not the tool, gives them their meaning.
    void actionOfKindsWithoutAPageGoesAsRead() {
        Rig r;
        QVERIFY(r.open());
        r.page().RadioGroup1->setItemIndex(1);
        const QString file = fx::write(r.file("kinds.kva"), "1:13:0000000000000:a:e:4:name:4:desc:0:1:2:2:"
                                                            "0:0:(null):0:(null):2:7:1:2:3:4:3:0:100:0:0:"
                                                            "1:0:(null):0:(null):2:1:1:10:0:0:9:8:7:6:5:");
        r.drop({file});
        QVERIFY2(r.dialogs.messages.isEmpty(), qPrintable(r.dialogs.messages.join('|')));
        QCOMPARE(r.w->st.ActionCount, 1);
        QCOMPARE(r.w->st.ActionStatementCount[0], 2);
        r.download();
        QCOMPARE(r.sim.downloads.size(), size_t(1));
        QCOMPARE(r.sim.downloads[0].payload, hex("00 00 00 00 01 00 02 "
                                                 "00 00 07 01 02 03 04 03 00 64 00 00 "
                                                 "00 01 01 01 0A 00 00 09 08 07 06 05"));
    }

    void emptyList() {
        Rig r;
        QVERIFY(r.open());
        r.download();
        QCOMPARE(r.sim.commandCount(31), 1);
        QCOMPARE(r.dialogs.messages, QStringList{QString::fromUtf8(
                                         "모션 파일  성공입니다. : 0개\n\r남은 메모리 : : 24.576 KBytes")});
    }

    // The third of four files is missing: two are sent, then the download stops.
    void mixedListWithMissingFile() {
        Rig r;
        QVERIFY(r.open());
        QStringList files;
        for (const char *n : {"a.kvm", "b.kvm", "c.kvm", "d.kvm"})
            files << r.motion(n, 1, 2, 3);
        r.drop(files);
        QCOMPARE(r.w->st.MotionCount, 4);
        QVERIFY(QFile::remove(files[2]));
        r.download();

        QCOMPARE(r.dialogs.messages, QStringList{QString::fromUtf8("파일 없습니다")});
        QCOMPARE(r.sim.downloads.size(), size_t(2));
        QCOMPARE(r.sim.downloads[1].payload.size(), size_t(9 + 6 * 2 + 3 * (6 + 5 * 2)));
        QCOMPARE(r.page().dropTargetRow(), 2);
        QVERIFY(r.page().DownloadBt->isEnabled());
    }

    // The row a motion download marks as it goes is the selected row afterwards, whichever row was selected
    // before: 지우기 then deletes the file that row shows, and no other row is drawn highlighted.
    void markedRowIsTheSelection() {
        Rig r;
        QVERIFY(r.open());
        QStringList files;
        for (const char *n : {"a.kvm", "b.kvm", "c.kvm"})
            files << r.motion(n, 1, 2, 3);
        r.drop(files);
        DownloadPage &p = r.page();
        fx::clickRow(p, 0);
        r.download();
        QCOMPARE(r.sim.downloads.size(), size_t(3));
        QCOMPARE(fx::highlightedRows(p), QList<int>{2});
        QCOMPARE(fx::selectedRows(p), QList<int>{2});
        QTest::mouseClick(p.DeleteBt, Qt::LeftButton);
        QCOMPARE(fx::listed(p), (QStringList{"a.kvm", "b.kvm"}));
    }

    // A file that is there but no longer reads stops the download; the image before it is not resent.
    // The message adds the reason, naming the file (%1).
    void unreadableFileStops_data() {
        QTest::addColumn<bool>("action");
        QTest::addColumn<QByteArray>("content"); // what b holds at the download
        QTest::addColumn<QString>("reason");
        // 40 modules are more than a record holds; the action loses the end of its last statement.
        QTest::newRow("motion of 40 modules")
            << false << fx::motionLine(1, 0, 0, 500, 40)
            << QString::fromUtf8("\n%1: 모듈 수나 씬 수가 읽을 수 있는 범위를 벗어납니다.");
        QTest::newRow("motion emptied") << false << QByteArray() << QString::fromUtf8("\n%1: 빈 파일입니다.");
        QTest::newRow("action cut short")
            << true << fx::actionLine(1, 2).chopped(2)
            << "\n%1: 손상된 파일입니다. 헤더에는 문이 2개라고 되어 있지만 파일은 1개 뒤에서 끝납니다.";
        // Replaced by something else of the same name: said as every reader says it.
        const QString notRegular = QString::fromUtf8("\n%1: 일반 파일이 아닙니다.");
        QTest::newRow("motion replaced by a folder") << false << QByteArray("<dir>") << notRegular;
        QTest::newRow("action replaced by a folder") << true << QByteArray("<dir>") << notRegular;
        QTest::newRow("motion replaced by a FIFO") << false << QByteArray("<fifo>") << notRegular;
    }
    void unreadableFileStops() {
        QFETCH(bool, action);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Rig r;
        QVERIFY(r.open());
        r.page().RadioGroup1->setItemIndex(action ? 1 : 0);
        const QString a = action ? r.action("a.kva", 1, 2) : r.motion("a.kvm", 1, 1, 1);
        const QString b = action ? r.action("b.kva", 1, 2) : r.motion("b.kvm", 1, 1, 1);
        r.drop({a, b});
        if (content.startsWith('<')) {
            QVERIFY(QFile::remove(b));
            QVERIFY(content == "<dir>" ? QDir().mkdir(b)
                                       : ::mkfifo(QFile::encodeName(b).constData(), 0600) == 0);
        } else {
            fx::write(b, content);
        }
        const int queries = r.sim.commandCount(15);
        r.download();
        QCOMPARE(r.dialogs.messages,
                 QStringList{QString::fromUtf8("파일 읽기 실패입니다.") + QString(reason).replace("%1", b)});
        QCOMPARE(r.sim.downloads.size(), size_t(1));
        QCOMPARE(r.sim.commandCount(15), queries + 1);
        QVERIFY(r.page().DownloadBt->isEnabled());
    }

    void failures_data() {
        QTest::addColumn<bool>("action");
        QTest::addColumn<int>("silentCommand");
        QTest::addColumn<int>("ackFaultAt");
        QTest::addColumn<int>("free"); // -1: as the fake has it
        QTest::addColumn<QString>("message");
        // Motion: 1 module, 20 scenes, L = 235 (three acknowledged blocks). Action: 5 statements, L = 67.
        QTest::newRow("start not answered") << false << 31 << -1 << -1 << NoAnswer;
        QTest::newRow("memory query not answered") << true << 15 << -1 << -1 << NoAnswer;
        QTest::newRow("head not acknowledged") << false << -1 << 0 << -1 << NoAnswer;
        QTest::newRow("motion block not acknowledged")
            << false << -1 << 2 << -1 << QString::fromUtf8("시간초과 : ");
        QTest::newRow("action block not acknowledged") << true << -1 << 1 << -1 << NoAnswer;
        QTest::newRow("checksum not acknowledged") << true << -1 << 2 << -1 << NoAnswer;
        QTest::newRow("free one byte short")
            << true << -1 << -1 << 66 << QString::fromUtf8("메모리 공간 부족합니다.");
    }
    void failures() {
        QFETCH(bool, action);
        QFETCH(int, silentCommand);
        QFETCH(int, ackFaultAt);
        QFETCH(int, free);
        QFETCH(QString, message);
        Rig r;
        QVERIFY(r.open());
        if (action) {
            r.page().RadioGroup1->setItemIndex(1);
            r.drop({r.action("x.kva", 1, 5)});
        } else {
            r.drop({r.motion("m.kvm", 1, 1, 20)});
        }
        if (silentCommand >= 0)
            r.sim.silentCommands.insert(uint8_t(silentCommand));
        r.sim.ackFaultAt = ackFaultAt;
        if (free >= 0)
            r.sim.actionFree = free;
        r.download();

        QCOMPARE(r.dialogs.messages.size(), 1);
        const QString got = r.dialogs.messages[0];
        if (message.endsWith(QStringLiteral(": "))) {
            QVERIFY2(got.startsWith(message), qPrintable(got));
            QVERIFY2(got.mid(message.size()).toInt() >= 500, qPrintable(got));
        } else {
            QCOMPARE(got, message);
        }
        if (free >= 0) // nothing of the file went out
            QVERIFY(!contains(r.sim.received(), hex("FF FF AA 55 AA 55 37 BA 02")));
        QVERIFY(r.page().DownloadBt->isEnabled());
        QCOMPARE(fx::offControls(*r.w), QStringList{});
    }

    // The port closes under a motion download: the download button follows the port, also through
    // a refresh of the list during the transfer, and the user is told what happened.
    void portGoneDuringDownload_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("port button") << "button" << QStringList{};
        // Closing needs no rate: what the rate box holds meanwhile is no reason to keep the port open.
        QTest::newRow("port button, rate not a number") << "button, rate" << QStringList{};
        // The message area says the device is gone; nothing blames the controller.
        QTest::newRow("controller pulled") << "pulled" << QStringList{};
        QTest::newRow("handed to a sibling")
            << "sibling"
            << QStringList{
                   QString::fromUtf8("다른 프로그램에 포트를 넘겨주었습니다. 다운로드를 마치지 못했습니다.")};
    }
    void portGoneDuringDownload() {
        QFETCH(QString, how);
        QFETCH(QStringList, messages);
        Rig r;
        QVERIFY(r.open());
        r.drop({r.motion("m.kvm", 1, 16, 20)});
        r.sim.ackDelayUs = 40000; // every block waits for its acknowledgement
        bool enabledMidway = true;
        rig::onceReceived(
            r.sim, [&] { return rig::imageHeadReceived(r.sim, 1); }, 20,
            [&] {
                r.page().RefreshDownloadList();
                enabledMidway = r.page().DownloadBt->isEnabled();
                if (how == "button, rate")
                    r.w->BaudRateBox->setEditText("fast");
                if (how.startsWith("button"))
                    QTest::mouseClick(r.w->PortOpenBt, Qt::LeftButton);
                else if (how == "pulled")
                    r.sim.stop();
                else
                    emit r.w->handover.releaseRequested();
            });
        r.download();

        QVERIFY(!r.w->ApdComPort1.isOpen());
        QCOMPARE(r.w->PortOpenBt->text(), QString::fromUtf8("포트열기"));
        QVERIFY(!r.page().DownloadBt->isEnabled());
        QCOMPARE(r.dialogs.messages, messages);
        if (how != "sibling")
            QCOMPARE(r.w->StatusBar1->currentMessage(),
                     QString::fromUtf8("포트가 닫혀 다운로드를 마치지 못했습니다."));
        if (how == "pulled")
            QVERIFY(memo::plainText(r.w->Memo1).contains(QString::fromUtf8("연결이 끊어졌습니다")));
        QCOMPARE(r.sim.downloads.size(), size_t(0));
        QVERIFY(!enabledMidway);
        QCOMPARE(fx::offControls(*r.w), QStringList{});
    }

    // A box or a file dialog opened during a download would hold the transfer up under it until the
    // controller gives the image up. Each control is tried between two files and again in the middle of
    // one: none opens a box, none changes the list under the download, and the download completes. What
    // is refused meanwhile is told in the status bar, and everything is enabled again afterwards.
    void noBoxDuringADownload_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("told"); // in the status bar, at the end
        const QString held = QString::fromUtf8("다운로드 중에는 목록을 바꿀 수 없습니다.");
        QTest::newRow("add selected") << "Button1" << QString();
        QTest::newRow("add all") << "Button2" << QString();
        QTest::newRow("drop") << "drop" << held;
        QTest::newRow("list buttons") << "buttons" << QString();
        QTest::newRow("list keys") << "keys" << QString();
        QTest::newRow("folder name outside the code page")
            << "folder" << QString::fromUtf8("코드 페이지 949로 쓸 수 없는 폴더 이름입니다: ");
        QTest::newRow("zero-point files") << "zero files" << QString();
        QTest::newRow("zero-point read and write") << "zero exchange" << QString();
        QTest::newRow("ID change") << "id change" << QString();
        QTest::newRow("typed remote code out of range") << "BtSend" << QString();
        QTest::newRow("remote keys") << "keys A" << QString();
        QTest::newRow("editor buttons") << "editors" << QString();
    }
    void noBoxDuringADownload() {
        QFETCH(QString, control);
        QFETCH(QString, told);
        Rig r;
        r.sim.modules[1] = {};
        r.sim.modules[2] = {};
        QVERIFY(r.open());
        DownloadPage &p = r.page();
        // Three motions of 2 modules and 20 scenes: L = 341 each, six acknowledged blocks.
        r.drop({r.motion("a.kvm", 1, 2, 20), r.motion("b.kvm", 1, 2, 20), r.motion("c.kvm", 1, 2, 20)});
        const QStringList files{"a.kvm", "b.kvm", "c.kvm"};
        auto listed = [&] {
            QStringList out;
            for (int row = 0; row < p.ListView1->rowCount(); ++row)
                if (const QTableWidgetItem *it = p.ListView1->item(row, 1))
                    out << it->text();
            return out;
        };
        QCOMPARE(listed(), files);
        // A file the list refuses, chosen in the file list.
        const QString bad = fx::write(r.file("bad.kvm"), "1:4:");
        p.setFileListFolder(r.files());
        const QList<QListWidgetItem *> found = p.FileListBox1->findItems("bad.kvm", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found.front()->setSelected(true);
        const QString odd = r.file(QString::fromUtf8("😀"));
        QVERIFY(QDir().mkpath(odd));
        QTest::mouseClick(p.ListView1->viewport(), Qt::LeftButton, {},
                          p.ListView1->visualItemRect(p.ListView1->item(1, 0)).center());
        QCOMPARE(p.CurrentListItem, 1);
        r.w->diagPage->CbVSM_ID->setCurrentIndex(1);
        r.w->diagPage->CbVSM_NEW_ID->setCurrentIndex(2); // answers already: a question would come
        r.sim.silentCommands.insert(kv::CmdReadZeroPoints);
        r.w->remotePanel->ButtonListEdit->setText("300");
        r.sim.remoteKeys.clear();

        auto tryIt = [&] {
            auto click = [](QWidget *b) { QTest::mouseClick(b, Qt::LeftButton); };
            if (control == "Button1") {
                click(p.Button1);
            } else if (control == "Button2") {
                click(p.Button2);
            } else if (control == "drop") {
                fx::drop(p, {bad, r.motion("d.kvm", 1, 1, 1)});
            } else if (control == "buttons") {
                for (QWidget *b : {p.UpArrowBt, p.DownArrowBt, p.DeleteBt, p.DelAllBt})
                    click(b);
            } else if (control == "keys") {
                QTest::keyClick(p.ListView1, Qt::Key_Plus, Qt::KeypadModifier);
                QTest::keyClick(p.ListView1, Qt::Key_Minus, Qt::KeypadModifier);
                QTest::keyClick(p.ListView1, Qt::Key_Delete);
            } else if (control == "folder") {
                p.DirTree1->setCurrentIndex(p.DirModel->index(odd)); // moved there by keyboard
            } else if (control == "zero files") {
                click(r.w->zeroPage->BtLoadFile);
                click(r.w->zeroPage->BtSaveFile);
            } else if (control == "zero exchange") {
                click(r.w->zeroPage->BtZpRead);
                click(r.w->zeroPage->BtZpWrite);
            } else if (control == "id change") {
                click(r.w->diagPage->BtChangeID);
            } else if (control == "BtSend") {
                click(r.w->remotePanel->BtSend);
            } else if (control == "keys A") {
                click(r.w->findChild<QPushButton *>("IrBtn_A"));
            } else if (control == "editors") {
                click(r.w->BtCallTs);
                click(r.w->BtCallVm);
            }
        };
        // Between the first two files: the download marks the row of the file it takes up next.
        bool between = false;
        connect(p.ListView1, &QTableWidget::currentCellChanged, &r.sim, [&](int row) {
            if (row == 1 && !between && !p.DownloadBt->isEnabled()) {
                between = true;
                tryIt();
            }
        });
        // In the middle of the last file.
        rig::onceReceived(
            r.sim, [&] { return r.sim.commandCount(1) == 3; }, 0, tryIt);
        r.statusBar()->clearMessage();
        r.download();

        QVERIFY(between);
        QCOMPARE(r.dialogs.messages, QStringList{QString::fromUtf8(
                                         "모션 파일  성공입니다. : 3개\n\r남은 메모리 : : 23.553 KBytes")});
        QCOMPARE(r.dialogs.questions, QStringList{});
        QCOMPARE(r.dialogs.folders, QStringList{});
        QCOMPARE(r.sim.downloads.size(), size_t(3));
        for (const auto &d : r.sim.downloads)
            QVERIFY(d.checksumOk);
        QCOMPARE(listed(), files);
        QCOMPARE(fx::offControls(*r.w), QStringList{});
        QVERIFY(p.DownloadBt->isEnabled());
        QVERIFY2(r.statusBar()->currentMessage().startsWith(told),
                 qPrintable(r.statusBar()->currentMessage()));
        if (control == "keys A") // the remote keys stay usable: both went out
            QCOMPARE(r.sim.remoteKeys, (std::vector<uint8_t>{1, 1}));
    }

    // A running connection check reads the modules in direct mode between two files of a download: it
    // pauses for the download, however it ends, and then goes on by itself.
    void runningCheckPausesForADownload_data() {
        QTest::addColumn<bool>("closed"); // the port closes under the download
        QTest::newRow("download completes") << false;
        QTest::newRow("port closed under it") << true;
    }
    void runningCheckPausesForADownload() {
        QFETCH(bool, closed);
        Rig r;
        r.sim.modules[1] = {};
        QVERIFY(r.open());
        r.drop({r.motion("a.kvm", 1, 2, 20), r.motion("b.kvm", 1, 2, 20)});
        DiagPage &d = *r.w->diagPage;
        QTest::mouseClick(d.BtStep1, Qt::LeftButton);
        QVERIFY(d.Timer2->isActive());
        bool activeMidway = true;
        rig::onceReceived(
            r.sim, [&] { return r.sim.commandCount(1) == 1; }, 0,
            [&] {
                activeMidway = d.Timer2->isActive();
                if (closed)
                    QTest::mouseClick(r.w->PortOpenBt, Qt::LeftButton);
            });
        r.download();

        QVERIFY(!activeMidway);
        QCOMPARE(r.sim.downloads.size(), size_t(closed ? 0 : 2));
        QVERIFY(d.Timer2->isActive());
        QVERIFY(!d.BtStep1->isEnabled()); // still running: its stop button is the way out
        QVERIFY(d.BtStep1Stop->isEnabled());
    }

    // Each download replaces the list of its kind, so the same motion fits again and again (4917 bytes,
    // more than a fifth of the motion memory); a download of the other kind gives nothing back.
    void repeatedDownloadsAllSucceed() {
        Rig r;
        QVERIFY(r.open());
        r.drop({r.motion("m.kvm", 1, 18, 50)});
        for (int i = 0; i < 7; ++i) {
            r.dialogs.messages.clear();
            r.download();
            QCOMPARE(r.dialogs.messages,
                     QStringList{
                         QString::fromUtf8("모션 파일  성공입니다. : 1개\n\r남은 메모리 : : 19.659 KBytes")});
        }
        QCOMPARE(r.sim.downloads.size(), size_t(7));
        QCOMPARE(r.sim.downloads.back().payload.size(), size_t(4917));

        r.page().RadioGroup1->setItemIndex(1);
        r.drop({r.action("x.kva", 1, 5)});
        r.download();
        QCOMPARE(r.sim.actionFree, 8192 - 67);
        QCOMPARE(r.sim.motionFree, 24576 - 4917);
    }

    // A free value equal to the payload length passes and leaves 0.
    void exactFreeMemory() {
        Rig r;
        QVERIFY(r.open());
        r.page().RadioGroup1->setItemIndex(1);
        r.drop({r.action("x.kva", 1, 5)});
        r.sim.actionFree = 67;
        r.download();
        QCOMPARE(r.sim.downloads.size(), size_t(1));
        QCOMPARE(r.dialogs.messages,
                 QStringList{QString::fromUtf8("액션 파일  성공입니다. : 1개\n\r남은 메모리 : : 0 KBytes")});
    }
};

QTEST_MAIN(TestDownloadTransfer)
#include "test_download_transfer.moc"
