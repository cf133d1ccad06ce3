// The download run against the fake controller: where it stops, why, and what it leaves.
#include "../link/linkfixture.h"
#include "downloadrun.h"
#include "fixtures.h"

#include "core/codepage.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using Result = DownloadOutcome::Result;
using kv::TransferResult;

// Each row of outcomes_data drives one RunDownload over the Rig's link to the fake controller,
// then checks the outcome, how many images arrived whole, which entries were entered, and the
// memory left.
class TestDownloadRun : public QObject {
    Q_OBJECT
  private slots:
    void outcomes_data() {
        QTest::addColumn<int>("kind");
        // Space-separated words; each word adds one list entry, so an empty string gives an empty
        // list.
        QTest::addColumn<QString>("entries"); // ok: a file that reads; gone: missing; bad: refused
        // A command number the fake never answers; -1 means none.
        QTest::addColumn<int>("silentCommand");
        // Index of the acknowledgement the fake withholds, counted from 0 for the head; -1 means
        // none.
        QTest::addColumn<int>("ackFaultAt");
        QTest::addColumn<int>("free");            // the controller's free memory, -1: as the fake has it
        QTest::addColumn<int>("hangUpAfter");     // bytes of the first image before the line drops, -1: never
        QTest::addColumn<int>("removeEntering0"); // entry deleted when entry 0 is entered, -1: none
        QTest::addColumn<Result>("result");
        QTest::addColumn<TransferResult>("transfer");
        // On Done, the number of entries run; otherwise, the entry the run stopped at, where -1
        // means before any.
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("sent");      // images the controller received whole
        QTest::addColumn<int>("freeAfter"); // -1: not looked at
        const int M = int(ListKind::Motion), A = int(ListKind::Action);
        const TransferResult Ok = TransferResult::Ok;
        // Motion entries: 1 module, 20 scenes, L = 235 (three acknowledged blocks). Action: 5 statements,
        // L = 67 (the checksum is acknowledgement 2).
        QTest::newRow("motion list") << M << "ok ok" << -1 << -1 << -1 << -1 << -1 << Result::Done << Ok << 2
                                     << 2 << 24576 - 2 * 235;
        QTest::newRow("action list") << A << "ok" << -1 << -1 << -1 << -1 << -1 << Result::Done << Ok << 1
                                     << 1 << 8192 - 67;
        QTest::newRow("empty list") << M << "" << -1 << -1 << -1 << -1 << -1 << Result::Done << Ok << 0 << 0
                                    << 24576;
        // Entering entry 0 deletes entry 1, so only two of the three entries run.
        QTest::newRow("entry deleted during the run") << M << "ok ok ok" << -1 << -1 << -1 << -1 << 1
                                                      << Result::Done << Ok << 2 << 2 << 24576 - 2 * 235;
        // Start is command 31; without an answer the run stops before entering any entry, which
        // gives entry -1.
        QTest::newRow("start not answered") << M << "ok" << 31 << -1 << -1 << -1 << -1 << Result::NotSent
                                            << TransferResult::NoAnswer << -1 << 0 << -1;
        // Entry 0 is sent; entry 1 has no file, so the run stops there with one image received.
        QTest::newRow("missing file")
            << M << "ok gone ok" << -1 << -1 << -1 << -1 << -1 << Result::MissingFile << Ok << 1 << 1 << -1;
        QTest::newRow("refused file")
            << M << "ok bad" << -1 << -1 << -1 << -1 << -1 << Result::Unreadable << Ok << 1 << 1 << -1;
        QTest::newRow("memory query not answered")
            << A << "ok" << 15 << -1 << -1 << -1 << -1 << Result::NotSent << TransferResult::NoAnswer << 0
            << 0 << -1;
        // With 100 bytes free, the first 67-byte action leaves 33, too few for the second, so the
        // run stops at entry 1.
        QTest::newRow("memory runs out") << A << "ok ok" << -1 << -1 << 100 << -1 << -1 << Result::NotSent
                                         << TransferResult::NotEnoughMemory << 1 << 1 << -1;
        QTest::newRow("head not acknowledged") << M << "ok" << -1 << 0 << -1 << -1 << -1 << Result::NotSent
                                               << TransferResult::HeadTimeout << 0 << 0 << -1;
        QTest::newRow("block not acknowledged") << M << "ok" << -1 << 2 << -1 << -1 << -1 << Result::NotSent
                                                << TransferResult::DataTimeout << 0 << 0 << -1;
        // The image went out whole; only its acknowledgement is missing.
        QTest::newRow("checksum not acknowledged")
            << A << "ok" << -1 << 2 << -1 << -1 << -1 << Result::NotSent << TransferResult::ChecksumTimeout
            << 0 << 1 << -1;
        // The line drops 100 bytes into the first 235-byte image, before the image is complete.
        QTest::newRow("line drops") << M << "ok" << -1 << -1 << -1 << 100 << -1 << Result::NotSent
                                    << TransferResult::PortClosed << 0 << 0 << -1;
    }
    void outcomes() {
        QFETCH(int, kind);
        QFETCH(QString, entries);
        QFETCH(int, silentCommand);
        QFETCH(int, ackFaultAt);
        QFETCH(int, free);
        QFETCH(int, hangUpAfter);
        QFETCH(int, removeEntering0);
        QFETCH(Result, result);
        QFETCH(TransferResult, transfer);
        QFETCH(int, entry);
        QFETCH(int, sent);
        QFETCH(int, freeAfter);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto k = ListKind(kind);
        ToolState st;
        SlotLists lists(st);
        SlotLists::List l = lists.list(k);
        for (const QString &e : entries.split(u' ', Qt::SkipEmptyParts)) {
            // Files are named by list position, with kva for a nonzero kind.
            const QString path = dir.filePath(QString("%1.%2").arg(l.count).arg(kind ? "kva" : "kvm"));
            if (e != "gone")
                fx::write(path, e == "bad"              ? fx::motionLine(1, 0, 0, 500, 40) // 40 modules
                                : k == ListKind::Motion ? fx::motionLine(1, 1, 20)
                                                        : fx::actionLine(1, 5));
            // A gone entry still gets its path in the list, but no file is written for it.
            l.paths[size_t(l.count++)] = kv::toCp949(path);
        }

        Rig r;
        QVERIFY(r.ok());
        if (silentCommand >= 0)
            r.sim.silentCommands.insert(uint8_t(silentCommand));
        r.sim.ackFaultAt = ackFaultAt;
        if (free >= 0)
            r.sim.actionFree = r.sim.motionFree = free;
        QList<int> entered;
        // The callback runs as each entry is taken up; it records the order, and on entry 0 it
        // applies the row's deletion or sets the hang-up point relative to the bytes already
        // received.
        const DownloadOutcome out = RunDownload(*r.link, lists, k, [&](int i) {
            entered << i;
            if (i == 0 && removeEntering0 >= 0)
                lists.remove(k, removeEntering0);
            if (i == 0 && hangUpAfter >= 0)
                r.sim.hangUpAfterBytes = long(r.sim.received().size()) + hangUpAfter;
        });

        QCOMPARE(out.result, result);
        QCOMPARE(out.transfer, transfer);
        QCOMPARE(out.entry, entry);
        QCOMPARE(int(r.sim.downloads.size()), sent);
        // Entries are entered in order, up to the one the run stopped at.
        QList<int> expected;
        // Done expects entries 0 to entry-1; a stop also expects the entry it stopped at. For
        // example, missing file, entry 1, expects {0, 1}, and entry -1 gives max(0, 0), so
        // nothing.
        for (int i = 0; i < std::max(entry + (result == Result::Done ? 0 : 1), 0); ++i)
            expected << i;
        QCOMPARE(entered, expected);
        // A withheld data block makes the run wait at least the full reply timeout before it gives
        // up.
        if (transfer == TransferResult::DataTimeout)
            QVERIFY2(out.elapsedMs >= kv::ControllerLink::ReplyTimeoutMs,
                     qPrintable(QString::number(out.elapsedMs)));
        if (freeAfter >= 0)
            QCOMPARE(out.freeMemory, freeAfter);
    }
};

QTEST_MAIN(TestDownloadRun)
#include "test_download_run.moc"
