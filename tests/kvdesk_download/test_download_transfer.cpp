// The download button against the fake controller: what is sent, and what the user is told.
#include "fixtures.h"
#include "waitclicks.h"
#include "windowrig.h"

#include "fakecontroller.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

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
        fx::write(b, content);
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
    }

    // The port closes under a motion download: the download button follows the port, also through
    // a refresh of the list during the transfer, and the user is told what happened.
    void portGoneDuringDownload_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("port button") << "button" << QStringList{};
        // Closing needs no rate: what the rate box holds meanwhile is no reason to keep the port open.
        QTest::newRow("port button, rate not a number") << "button, rate" << QStringList{};
        QTest::newRow("controller pulled") << "pulled" << QStringList{NoAnswer};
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
        QCOMPARE(r.sim.downloads.size(), size_t(0));
        QVERIFY(!enabledMidway);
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
