// The download lists without a window: each operation turns the lists before into the lists after.
#include "fixtures.h"
#include "slotlists.h"

#include "core/codepage.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A list as text: "count: slot slot ...", one token a slot of the path list. "." is a free slot holding
// zeros, "*" a free slot holding stray values (7), a letter an entry whose every value is its place in
// the alphabet, and "name{v,v,...}" an entry with the values of its per-slot tables.
void load(ToolState &st, ListKind kind, const QString &text) {
    // Everything before the colon is the count and everything after it is the slot tokens, so "2:
    // a b ." gives count 2 and three slots, and the list size is set to the number of tokens.
    const qsizetype colon = text.indexOf(u':');
    const QStringList tokens = text.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
    (kind == ListKind::Motion ? st.MaxMotions : st.MaxActions) = int32_t(tokens.size());
    SlotLists::List l = SlotLists(st).list(kind);
    // Every path is emptied first; the count is then read separately, so it can disagree with the
    // filled slots, as in "0: . . c", which the compact rows rely on.
    l.paths.assign(size_t(tokens.size()), {});
    l.count = text.left(colon).toInt();
    for (size_t i = 0; i < size_t(tokens.size()); ++i) {
        const QString &t = tokens[qsizetype(i)];
        // A "." leaves the slot as it is: an empty path, with its table values untouched here.
        if (t == ".")
            continue;
        // A "*" keeps an empty path, so the slot counts as free, but it still gets stray values
        // below.
        if (t != "*")
            l.paths[i] = t.toStdString();
        // Each table gets the same value for this slot: 7 for "*", or the first character's place
        // in the alphabet, so "c" stores 3 in every column.
        for (auto &c : l.columns)
            c[i] = t == "*" ? 7 : t.at(0).unicode() - 'a' + 1;
    }
}

QString show(ToolState &st, ListKind kind) {
    SlotLists::List l = SlotLists(st).list(kind);
    QStringList tokens;
    for (size_t i = 0; i < l.paths.size(); ++i) {
        // Only the file name of the stored path is shown, so an entry added from the temporary
        // directory reads as "m.kvm" and not as its full path.
        const QString name = QFileInfo(kv::fromCp949(l.paths[i])).fileName();
        QStringList values;
        bool zero = true, letter = name.size() == 1;
        for (auto &c : l.columns) {
            // A table shorter than the path list reads as 0 for the missing slots.
            const int32_t v = i < c.size() ? c[i] : 0;
            values << QString::number(v);
            zero = zero && v == 0;
            // The short form is used only when the name is one character and every column equals
            // that letter's place; for example, "b" with all values 2 prints as "b".
            letter = letter && v == name.at(0).unicode() - 'a' + 1;
        }
        // A nameless slot prints "." only when all of its values are zero, and "*" otherwise, so
        // stray values left in a free slot stay visible.
        if (name.isEmpty())
            tokens << (zero ? "." : "*");
        else
            tokens << (letter ? name : name + "{" + values.join(u',') + "}");
    }
    // An empty list prints as the count and colon with no trailing blank; otherwise the tokens
    // follow after one blank.
    return QString::number(l.count) + ":" + (tokens.isEmpty() ? QString() : " " + tokens.join(u' '));
}

// Free slots of a list as text.
QString frees(int n) {
    // Each free slot brings its own leading blank, so frees(3) gives " . . ." and can be appended
    // straight after a token.
    return QString(" .").repeated(n);
}

} // namespace

class TestSlotLists : public QObject {
    Q_OBJECT
  private slots:
    void operations_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("estimate"); // of the entries after, as the chart adds them up
        // The kinds travel as int because that is the column type; they are turned back with
        // ListKind(kind) in operations.
        const int M = int(ListKind::Motion), A = int(ListKind::Action);
        // m.kvm: platform 1, 2 modules, 3 scenes of 500 ms; x.kva: platform 1, 5 statements.
        const QString m = QString("m.kvm{%1,1,2,3,1500}").arg(fx::motionLine(1, 2, 3).size());
        // The first value in each expected token is the byte size of the generated line, so the
        // rows follow the fixture if its output changes.
        const QString x = QString("x.kva{%1,1,5}").arg(fx::actionLine(1, 5).size());

        QTest::newRow("add to the first free slot") << M << "1: a . ."
                                                    << "add m.kvm" << true << "2: a " + m + " ." << 64 + 128;
        QTest::newRow("add an action") << A << "0: . ."
                                       << "add x.kva" << true << "1: " + x + " ." << 128;
        // bad.kvm is written in operations with 40 modules and is refused; gone.kvm is never
        // written. In both cases the call reports failure and the list is left unchanged.
        QTest::newRow("add refused file") << M << "1: a . ."
                                          << "add bad.kvm" << false << "1: a . ." << 64;
        QTest::newRow("add missing file") << M << "1: a . ."
                                          << "add gone.kvm" << false << "1: a . ." << 64;

        // Removing shifts the later entries up one slot and lowers the count, leaving a free slot
        // at the end.
        QTest::newRow("remove middle") << M << "3: a b c ."
                                       << "remove 1" << true << "2: a c . ." << 192;
        // Removing from a list with no free slot still leaves the last slot free afterwards.
        QTest::newRow("remove from a full list") << M << "3: a b c"
                                                 << "remove 0" << true << "2: b c ." << 192;
        QTest::newRow("remove last") << A << "2: a b ."
                                     << "remove 1" << true << "1: a . ." << 64;
        // Index 2 is at the count, not below it, so it names no entry and the call is refused.
        QTest::newRow("remove free slot") << M << "2: a b ."
                                          << "remove 2" << false << "2: a b ." << 128;
        QTest::newRow("remove before the list") << M << "2: a b ."
                                                << "remove -1" << false << "2: a b ." << 128;

        // "move i d" moves entry i by d places; 1 with -1 swaps it with the entry above.
        QTest::newRow("move up") << M << "3: a b c"
                                 << "move 1 -1" << true << "3: b a c" << 256;
        QTest::newRow("move down") << M << "3: a b c ."
                                   << "move 1 1" << true << "3: a c b ." << 256;
        QTest::newRow("move first up") << M << "2: a b ."
                                       << "move 0 -1" << false << "2: a b ." << 128;
        QTest::newRow("move last down") << M << "2: a b ."
                                        << "move 1 1" << false << "2: a b ." << 128;
        // The list has no slot after index 1, so moving the last entry down is refused even though
        // it is filled.
        QTest::newRow("move last slot down") << A << "2: a b"
                                             << "move 1 1" << false << "2: a b" << 128;
        QTest::newRow("move free slot") << M << "2: a b ."
                                        << "move 2 -1" << false << "2: a b ." << 128;

        // Clear also wipes stray values: "*" comes back as "." and the count drops to 0.
        QTest::newRow("clear") << M << "2: a b *"
                               << "clear" << true << "0: . . ." << 0;
        // copyEntry(2, 0) copies entry 0 into slot 2; the count stays 2 even though three slots
        // are now filled.
        QTest::newRow("copy") << M << "2: a b ."
                              << "copy 2 0" << true << "2: a b a" << 192;
        // A swap reaches past the count: slot 2 is beyond count 2 and is still exchanged with slot
        // 0.
        QTest::newRow("swap") << A << "2: a . b"
                              << "swap 0 2" << true << "2: b . a" << 128;

        // Compacting moves the filled entries forward in their order and clears the stray values
        // of the "*" slot.
        QTest::newRow("compact closes gaps") << M << "2: . a * b"
                                             << "compact" << true << "2: a b . ." << 128;
        // The count is recomputed from the filled slots, from 0 to 1 here.
        QTest::newRow("compact counts") << A << "0: . . c"
                                        << "compact" << true << "1: c . ." << 64;
        // a plus frees(49) makes a 50-slot action list.
        QTest::newRow("compact bounds the capacity")
            << A << "0: . a" + frees(49) << "compact" << true << "1: a" + frees(49) << 64;
    }
    void operations() {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(bool, done);
        QFETCH(QString, after);
        QFETCH(int, estimate);
        // Fresh files are written for each row, so an add never sees state left by another row.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        fx::write(dir.filePath("m.kvm"), fx::motionLine(1, 2, 3));
        fx::write(dir.filePath("x.kva"), fx::actionLine(1, 5));
        fx::write(dir.filePath("bad.kvm"), fx::motionLine(1, 0, 0, 500, 40)); // 40 modules: refused

        ToolState st;
        const auto k = ListKind(kind);
        load(st, k, before);
        SlotLists lists(st);
        const QStringList op = operation.split(u' ');
        // QStringList::value gives an empty string for a missing part, which toInt turns into 0;
        // for example, "clear" gets a = b = 0.
        const int a = op.value(1).toInt(), b = op.value(2).toInt();
        // Operations that return nothing (clear, copy, swap, compact) keep true and must be
        // expected as done.
        bool result = true;
        if (op[0] == "add") {
            const QString path = dir.filePath(op[1]);
            FileRecords rec;
            // The path is passed both as Unicode and as code-page-949 bytes; only ok() of the
            // result is checked, and the records filled in are discarded.
            result = lists.add(k, path, kv::toCp949(path), rec).ok();
        } else if (op[0] == "remove") {
            result = lists.remove(k, a);
        } else if (op[0] == "move") {
            result = lists.move(k, a, b);
        } else if (op[0] == "clear") {
            lists.clear(k);
        } else if (op[0] == "copy") {
            lists.list(k).copyEntry(a, b);
        } else if (op[0] == "swap") {
            lists.list(k).swapEntries(a, b);
        } else if (op[0] == "compact") {
            lists.compact();
        } else {
            QFAIL("unknown operation");
        }
        QCOMPARE(result, done);
        QCOMPARE(show(st, k), after);

        int sum = 0;
        SlotLists::List l = lists.list(k);
        // The sum runs over the capacity and skips empty paths, so "*" slots add nothing despite
        // their stray values.
        for (int i = 0; i < l.capacity; ++i)
            if (!l.paths[size_t(i)].empty())
                sum += int(lists.estimate(k, i));
        QCOMPARE(sum, estimate);
    }
};

QTEST_MAIN(TestSlotLists)
#include "test_slot_lists.moc"
