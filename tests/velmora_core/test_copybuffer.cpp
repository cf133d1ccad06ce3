// Copy, delete, insert and both pastes on the document, capacity limits included.
#include "core/copybuffer.h"

#include <QtTest>

using namespace kv;

namespace {

// A document of n statements numbered by position, named "s<position>".
sActionInfo document(uint32_t n, size_t capacity = VelmoraStatementCapacity) {
    // Slots are sized to the capacity up front while StatementCount marks how many are in use, so
    // a test can leave spare room (capacity 6) or fill every slot.
    sActionInfo doc(capacity);
    doc.StatementCount = n;
    for (uint32_t i = 0; i < n; ++i) {
        auto &st = doc.Statements[i];
        // Number starts equal to the position; the tests later read it to see which statement
        // landed where, since the commands keep a statement's Number instead of renumbering.
        st.Number = i;
        st.Name = "s" + std::to_string(i);
        st.Description = "d" + std::to_string(i);
        // Bytes 1 and 7 carry the position, so no two statements share a parameter block and a
        // misplaced statement shows in its block as well as its name.
        st.SetParamBlock({1, uint8_t(i), 2, 3, 4, 3, 0, uint8_t(i), 0, 0});
        // Set to 1 so copyCarriesTheStatement can see that the buffer's copy has ListMark cleared
        // to 0.
        st.ListMark = 1;
    }
    return doc;
}

// The names of the listed statements, joined.
QString names(const sActionInfo &doc) {
    QStringList out;
    // Only the first StatementCount slots are read, so leftovers past the count never show; an
    // inserted blank statement adds an empty name and thus a double space.
    for (uint32_t i = 0; i < doc.StatementCount; ++i)
        out << QString::fromStdString(doc.Statements[i].Name);
    return out.join(' ');
}

// One flag per grid row; every selected index must be below count. rows(3, {1}) gives false, true,
// false.
std::vector<bool> rows(size_t count, std::initializer_list<size_t> selected) {
    std::vector<bool> r(count, false);
    for (size_t i : selected)
        r[i] = true;
    return r;
}

} // namespace

class TestCopyBuffer : public QObject {
    Q_OBJECT
  private slots:
    void copyCarriesTheStatement() {
        auto doc = document(3);
        CopyBuffer buf;
        // A stale count: the copy must reset it, giving 1 and not 6.
        buf.StBufferCount = 5; // a new copy replaces what the buffer held
        QVERIFY(CopyStatements(buf, doc, rows(3, {1})).empty());
        QCOMPARE(buf.StBufferCount, 1u);
        sStatement expected = doc.Statements[1];
        expected.ListMark = 0;
        QCOMPARE(buf.StBuffer[0], expected);
        QVERIFY(!doc.Modified);
    }

    // Rows the document does not hold fail one by one; the others are copied.
    void copyRowsPastTheDocument() {
        auto doc = document(2);
        CopyBuffer buf;
        // The selection covers four rows of a two-statement document: row 0 is copied, and rows 2
        // and 3 come back as the failed rows, in order.
        QCOMPARE(CopyStatements(buf, doc, rows(4, {0, 2, 3})), (std::vector<uint32_t>{2, 3}));
        QCOMPARE(buf.StBufferCount, 1u);
        // The single-row copy also reports failure for a row at or past StatementCount.
        QVERIFY(!CopyStatementToBuffer(buf, doc, 2));
    }

    void copyFromEmptyDocumentKeepsBuffer() {
        sActionInfo doc;
        CopyBuffer buf;
        buf.StBufferCount = 2;
        // A selection on an empty document copies nothing, and the buffer keeps its earlier count
        // instead of being emptied.
        QVERIFY(CopyStatements(buf, doc, rows(1, {0})).empty());
        QCOMPARE(buf.StBufferCount, 2u);
    }

    void deleteSelected() {
        auto doc = document(5);
        QVERIFY(DeleteStatements(doc, rows(5, {1, 3})).empty());
        QCOMPARE(names(doc), QString("s0 s2 s4"));
        // Survivors keep their old Number: slot 1 now holds s2, still numbered 2.
        QCOMPARE(doc.Statements[1].Number, 2u);
        QCOMPARE(doc.Statements[2].Number, 4u);
        QVERIFY(doc.Modified);
    }

    void deleteNothingSelected() {
        auto doc = document(3);
        DeleteStatements(doc, rows(3, {}));
        QCOMPARE(names(doc), QString("s0 s1 s2"));
        // Delete marks the document modified even when no row is selected or the document is
        // empty.
        QVERIFY(doc.Modified);

        sActionInfo empty;
        DeleteStatements(empty, {});
        QVERIFY(empty.Modified);
        QCOMPARE(empty.StatementCount, 0u);
    }

    // Copy, delete, paste moves statements: Delete leaves the buffer alone.
    void moveByCopyDeletePaste() {
        auto doc = document(5);
        CopyBuffer buf;
        CopyStatements(buf, doc, rows(5, {1, 2}));
        DeleteStatements(doc, rows(5, {1, 2}));
        QCOMPARE(buf.StBufferCount, 2u);
        // After the delete the list is s0 s3 s4; pasting at 2 inserts before s4, so the moved pair
        // lands between s3 and s4.
        QCOMPARE(PasteInsert(buf, doc, 2), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s3 s1 s2 s4"));
        QCOMPARE(doc.Statements[2].Number, 1u);
    }

    void insertEmpty() {
        auto doc = document(5);
        QCOMPARE(InsertEmptyStatement(doc, 3), ListOpResult::Done);
        // The blank statement has an empty name, hence the two spaces between s2 and s3.
        QCOMPARE(names(doc), QString("s0 s1 s2  s3 s4"));
        QCOMPARE(doc.Statements[3].Number, 3u);
        QCOMPARE(doc.Statements[3].ParamBlock(), (std::array<uint8_t, 10>{}));
        QVERIFY(doc.Statements[3].Description.empty());
        // The inserted blank takes Number 3, its position, while s3 behind it keeps 3, so Numbers
        // can repeat.
        QCOMPARE(doc.Statements[4].Number, 3u);
        QCOMPARE(doc.Statements[5].Number, 4u);
        QVERIFY(doc.Modified);
    }

    void pasteInserting() {
        auto doc = document(5);
        CopyBuffer buf;
        CopyStatements(buf, doc, rows(5, {0, 2}));
        QCOMPARE(PasteInsert(buf, doc, 1), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s0 s2 s1 s2 s3 s4"));
        QCOMPARE(doc.Statements[2].Number, 2u); // copies keep their numbers
        // A paste empties the buffer, so the second paste finds nothing; it returns NothingDone
        // yet still sets Modified.
        QCOMPARE(buf.StBufferCount, 0u);
        doc.Modified = false;
        QCOMPARE(PasteInsert(buf, doc, 1), ListOpResult::NothingDone);
        QVERIFY(doc.Modified);
        QCOMPARE(doc.StatementCount, 7u);
    }

    // Every pasted statement lands: the list grows where the copies reach past its end.
    void pasteOverwriting() {
        auto doc = document(5);
        CopyBuffer buf;
        CopyStatements(buf, doc, rows(5, {0, 1, 2}));
        // Three copies from slot 4 cover slots 4 to 6: s4 is overwritten and the count grows from
        // 5 to 7.
        QCOMPARE(PasteOverwrite(buf, doc, 4), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s1 s2 s3 s0 s1 s2"));
        QCOMPARE(doc.Statements[6].Number, 2u);
        QCOMPARE(buf.StBufferCount, 0u);

        CopyStatements(buf, doc, rows(7, {3}));
        QCOMPARE(PasteOverwrite(buf, doc, 1), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s3 s2 s3 s0 s1 s2"));

        doc.Modified = false;
        // The buffer is empty here: the overwrite reports Done and marks the document modified
        // while changing no statement.
        QCOMPARE(PasteOverwrite(buf, doc, 0), ListOpResult::Done);
        QVERIFY(doc.Modified);
        QCOMPARE(names(doc), QString("s0 s3 s2 s3 s0 s1 s2"));
    }

    // No command writes past the last slot or lets the count pass the capacity.
    void capacity() {
        const size_t cap = 6;
        auto full = document(6, cap);
        // Six of six slots are used: the insert is refused with Full, and the count and Modified
        // stay as they were.
        QCOMPARE(InsertEmptyStatement(full, 0), ListOpResult::Full);
        QCOMPARE(full.StatementCount, 6u);
        QVERIFY(!full.Modified);

        auto doc = document(4, cap);
        CopyBuffer buf;
        CopyStatements(buf, doc, rows(4, {0, 1, 2}));
        // 4 + 3 = 7 exceeds the capacity of 6, so the paste is refused whole and the buffer keeps
        // all three copies.
        QCOMPARE(PasteInsert(buf, doc, 0), ListOpResult::Full);
        QCOMPARE(names(doc), QString("s0 s1 s2 s3"));
        QCOMPARE(buf.StBufferCount, 3u); // kept for a smaller paste
        QVERIFY(!doc.Modified);

        // Trimming the count to 2 leaves s0 and s1 in the buffer; 4 + 2 = 6 fits exactly.
        buf.StBufferCount = 2;
        QCOMPARE(PasteInsert(buf, doc, 4), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s1 s2 s3 s0 s1"));

        // Overwriting that would reach past the last slot is refused whole; up to it, it lands.
        CopyStatements(buf, doc, rows(6, {0, 1}));
        doc.Modified = false;
        // Two copies from slot 5 would need slots 5 and 6, and slot 6 does not exist.
        QCOMPARE(PasteOverwrite(buf, doc, 5), ListOpResult::Full);
        QCOMPARE(names(doc), QString("s0 s1 s2 s3 s0 s1"));
        QCOMPARE(buf.StBufferCount, 2u);
        QVERIFY(!doc.Modified);
        QCOMPARE(PasteOverwrite(buf, doc, 4), ListOpResult::Done);
        QCOMPARE(names(doc), QString("s0 s1 s2 s3 s0 s1"));
        // The slot vector itself never grows past the capacity.
        QCOMPARE(doc.Statements.size(), cap);
    }

    void fullDocument() {
        auto doc = document(1000);
        CopyBuffer buf;
        QVERIFY(CopyStatements(buf, doc, std::vector<bool>(1000, true)).empty());
        QCOMPARE(buf.StBufferCount, 1000u);
        // 1000 copies from slot 999 would reach slot 1998 and are refused; from slot 0 they
        // replace the document one for one.
        QCOMPARE(PasteOverwrite(buf, doc, 999), ListOpResult::Full);
        QCOMPARE(PasteOverwrite(buf, doc, 0), ListOpResult::Done);
        QCOMPARE(doc.StatementCount, 1000u);
        QCOMPARE(doc.Statements[999].Name, std::string("s999"));
    }
};

QTEST_APPLESS_MAIN(TestCopyBuffer)
#include "test_copybuffer.moc"
