// Token reader, action file writer and reader.
#include "core/actionfile.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/token.h"

#include "specialfile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

using namespace kv;

namespace {

// Writes the bytes in binary mode, so line breaks and a byte-order mark reach the file unchanged.
// The stream is a temporary, so the file is flushed and closed before the full path is returned.
std::string writeFile(const QTemporaryDir &dir, const char *name, const std::string &bytes) {
    std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A document as the header dialog's stored defaults make it, for platform 1.
sActionInfo newDocument() {
    // These are the header dialog's defaults. The writer puts each length field ahead of its text
    // field: 13 for CodeText and 12 for "NoActionName", as writerFormat expects.
    sActionInfo a;
    a.LeadCode = 1;
    a.CodeText = "0000000000000";
    a.Author = " ";
    a.Email = " ";
    a.ActionName = "NoActionName";
    a.Description = " ";
    a.LeadNumber = 0;
    a.Platform = 1;
    a.FileName = "Noname.kva";
    a.Modified = true;
    return a;
}

// A record with recognisable values everywhere, to see what a read leaves alone.
sActionInfo marked(size_t capacity = VelmoraStatementCapacity) {
    // Every statement slot up to the capacity gets the same values, so comparing with a fresh
    // marked() shows whether a read touched any slot, including those past StatementCount.
    // FileName, Modified and ListMark are set because no read may change them.
    sActionInfo a(capacity);
    a.LeadCode = 9;
    a.Author = "old";
    a.LeadNumber = 77;
    a.Platform = 3;
    a.StatementCount = 2;
    for (auto &st : a.Statements) {
        st.Number = 7;
        st.Name = "keep";
        st.SetParamBlock({7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
        st.ListMark = 1;
    }
    a.FileName = "x.kva";
    a.Modified = true;
    return a;
}

// The first 11 header fields with platform 1. Tests append the statement count, the field after it
// and the statements. Author and e-mail have no length field, so this "(null)" is read as literal
// text. The description's length is 0, so its "(null)" reads as empty.
const std::string Header = "1:13:0000000000000:(null):(null):4:name:0:(null):0:1:";

// Logs each observer callback in call order as P, C or E plus the value, so a test can check both
// the order and that a refused read made no call at all.
struct Recorder : ActionReadObserver {
    QStringList events;
    void PlatformRead(uint8_t p) override { events << QString("P%1").arg(p); }
    void CondKindRead(uint8_t k) override { events << QString("C%1").arg(k); }
    void ExecKindRead(uint8_t k) override { events << QString("E%1").arg(k); }
};

} // namespace

class TestActionFile : public QObject {
    Q_OBJECT
  private slots:
    // Without a colon the field comes back as "-1" and the rest is left as it was. Blanks around a
    // field are not trimmed.
    void splitToken_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rest");
        QTest::newRow("first colon") << "a:b:c"
                                     << "a"
                                     << "b:c";
        QTest::newRow("empty field") << ":x"
                                     << ""
                                     << "x";
        QTest::newRow("no colon") << "abc"
                                  << "-1"
                                  << "abc";
        QTest::newRow("empty rest") << ""
                                    << "-1"
                                    << "";
        QTest::newRow("blanks kept") << " a :"
                                     << " a "
                                     << "";
    }
    void splitToken() {
        QFETCH(QString, line);
        QFETCH(QString, field);
        QFETCH(QString, rest);
        // SplitToken has a std::string and a std::string_view form. Each returns the field and
        // cuts it and its colon off the front of its argument in place, so both are checked on the
        // same rows.
        std::string r = line.toStdString();
        QCOMPARE(QString::fromStdString(SplitToken(r)), field);
        QCOMPARE(QString::fromStdString(r), rest);
        // The view must point into a string that outlives it, hence the named copy rather than a
        // temporary.
        const std::string keep = line.toStdString();
        std::string_view v = keep;
        QCOMPARE(QString::fromStdString(std::string(SplitToken(v))), field);
        QCOMPARE(QString::fromStdString(std::string(v)), rest);
    }

    void writerFormat() {
        sActionInfo a = newDocument();
        // Each text with a length field comes after its byte length. The line ends with the count
        // 0 and then the field 2, and every field, the last included, is followed by a colon.
        QCOMPARE(ActionFileText(a), std::string("1:13:0000000000000: : :12:NoActionName:1: :0:1:0:2:"));

        // Empty texts as "(null)" with length 0; lengths count code page bytes; empty statement.
        a.Author.clear();
        // In code page 949 each of these two syllables takes two bytes, so the written length is
        // 4. The name below, "걷기 1", is 2+2+1+1 = 6 bytes.
        a.ActionName = cp949FromUtf8("동작");
        a.LeadNumber = -5;
        a.Platform = 162;
        a.StatementCount = 2;
        a.Statements[0].Number = 999;
        a.Statements[0].Name = cp949FromUtf8("걷기 1");
        // The ten block values are written in this order after the statement's field 2. Statement
        // 1 is left as constructed, so it goes out with number 0, empty texts and zero parameters.
        a.Statements[0].SetParamBlock({4, 1, 2, 3, 255, 1, 5, 0, 0, 0});
        QCOMPARE(ActionFileText(a),
                 "1:13:0000000000000:(null): :4:" + a.ActionName +
                     ":1: :-5:162:2:2:" + "999:6:" + a.Statements[0].Name +
                     ":0:(null):2:4:1:2:3:255:1:5:0:0:0:" + "0:0:(null):0:(null):2:0:0:0:0:0:0:0:0:0:0:");
    }

    void saveAndReadBack() {
        QTemporaryDir dir;
        sActionInfo a = newDocument();
        // The trailing slash is needed because the path is FilePath and FileName joined as they
        // stand, as the read below does.
        a.FilePath = dir.path().toStdString() + "/";
        a.Author.clear();
        a.StatementCount = 1;
        a.Statements[0].SetParamBlock({2, 10, 0, 0, 0, 1, 5, 0, 0, 0});
        // A successful save clears Modified.
        QVERIFY(SaveActionFile(a));
        QVERIFY(!a.Modified);

        sActionInfo b;
        QVERIFY(ReadActionFile(a.FilePath + a.FileName, b).ok());
        // The empty author was written as "(null)" with no length field, so it returns as that
        // literal text. The statement name has a length of 0, so it returns empty.
        QCOMPARE(b.Author, std::string("(null)"));
        QCOMPARE(b.Statements[0].Name, std::string());
        QCOMPARE(b.ActionName, a.ActionName);
        QCOMPARE(b.Statements[0].ParamBlock(), a.Statements[0].ParamBlock());
        QCOMPARE(b.StatementCount, 1u);
        QVERIFY(b.FileName.empty() && !b.Modified); // the caller sets these
    }

    // Save writes an empty text as "(null)" after the length 0, and that reads back as the empty text; a text
    // that really reads "(null)" has the length 6 and stays, as do the texts without a length field. Saved
    // again, the line is the same.
    void emptyTextsReadBackEmpty() {
        // Code text length 0, author and e-mail "(null)", action name length 0, description length
        // 6 "(null)". Then lead 0, platform 1, count 2 and field 2. Statement 0 has a name of
        // length 0 and a description of length 6; statement 300 has those lengths the other way
        // round.
        const std::string line = "1:0:(null):(null):(null):0:(null):6:(null):0:1:2:2:"
                                 "0:0:(null):6:(null):2:0:0:0:0:0:0:0:0:0:0:"
                                 "300:6:(null):0:(null):2:0:0:0:0:0:0:0:0:0:0:";
        // A marked record makes any text the read skipped show up as "old" or "keep" instead of
        // the expected value.
        sActionInfo a = marked();
        QVERIFY(ReadActionData(line, a).ok());
        const std::string null = "(null)";
        QCOMPARE((std::vector<std::string>{a.CodeText, a.Author, a.Email, a.ActionName, a.Description}),
                 (std::vector<std::string>{"", null, null, "", null}));
        QCOMPARE((std::vector<std::string>{a.Statements[0].Name, a.Statements[0].Description,
                                           a.Statements[1].Name, a.Statements[1].Description}),
                 (std::vector<std::string>{"", null, null, ""}));
        // Writing the read record gives back the input byte for byte, since an empty text goes out
        // again as length 0 and "(null)".
        QCOMPARE(ActionFileText(a), line);
    }

    // The file is one line: a text with a line break is written up to it, its length counting that part.
    void textFieldsEndBeforeALineBreak_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        // The text is cut at its first CR or LF. A text that starts with one becomes empty and is
        // written as 0:(null).
        QTest::newRow("LF") << QByteArray("ab\ncd") << QByteArray("2:ab:");
        QTest::newRow("CR LF") << QByteArray("ab\r\ncd") << QByteArray("2:ab:");
        QTest::newRow("CR") << QByteArray("ab\rcd") << QByteArray("2:ab:");
        QTest::newRow("break first") << QByteArray("\ncd") << QByteArray("0:(null):");
    }
    void textFieldsEndBeforeALineBreak() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        sActionInfo a = newDocument();
        a.ActionName = a.Description = a.Author = a.Email = text.toStdString();
        a.StatementCount = 1;
        a.Statements[0].Name = a.Statements[0].Description = text.toStdString();
        const QByteArray line = QByteArray::fromStdString(ActionFileText(a));
        QVERIFY(!line.contains('\n') && !line.contains('\r'));
        // bare is written without its length. Author and e-mail have no length field, so they
        // appear as "ab:" (or "(null):"), while texts with a length appear as "2:ab:".
        const QByteArray bare = written.mid(written.indexOf(':') + 1);
        QVERIFY(
            line.contains(":" + bare + bare + written + written)); // author, e-mail, action name, description
        QVERIFY(line.contains(":" + written + written + "2:"));    // the statement's name and description
        sActionInfo b;
        // The cut line must still read back whole, with its one statement.
        QVERIFY(ReadActionData(line.toStdString(), b).ok());
        QCOMPARE(b.StatementCount, 1u);
    }

    void saveFailureKeepsModified_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << "/nonexistent-kv-folder/";
        // /dev/full opens but fails every write with ENOSPC, so this row checks a failure found
        // while writing rather than on open.
        QTest::newRow("device full") << "/dev/";
    }
    void saveFailureKeepsModified() {
        QFETCH(QString, path);
        // Skips the row where the system has no /dev/full.
        if (path == "/dev/" && !QFile::exists("/dev/full"))
            QSKIP("no /dev/full here");
        sActionInfo a = newDocument();
        a.FilePath = path.toStdString();
        a.FileName = path == "/dev/" ? "full" : "a.kva";
        std::string error;
        // Failure is reported by the false return and the error text. Modified stays set, so the
        // document still counts as unsaved.
        QVERIFY(!SaveActionFile(a, &error));
        QVERIFY(a.Modified);
        QVERIFY(!error.empty());
    }

    void readFields_data() {
        QTest::addColumn<QString>("tail"); // after the header's first 11 fields
        QTest::addColumn<int>("number");   // of statement 0
        QTest::addColumn<int>("p1");       // CondParam[0] of statement 0
        QTest::addColumn<QString>("name"); // of statement 0
        // A number is kept whole, so that a file of more than 256 statements is saved as it was read.
        QTest::newRow("number 300") << "1:2:300:0:(null):0:(null):2:1:9:0:0:0:0:0:0:0:0:" << 300 << 9 << "";
        QTest::newRow("number 256") << "1:2:256:0:s:0:d:2:1:9:0:0:0:0:0:0:0:0:" << 256 << 9 << "s";
        // -1 in an 8-bit parameter is stored as 255.
        QTest::newRow("param -1") << "1:2:1:0:s:0:d:2:1:-1:0:0:0:0:0:0:0:0:" << 1 << 255 << "s";
        // Both $ and 0x mark hexadecimal: $10 is 16 and 0x1F is 31.
        QTest::newRow("hex param") << "1:2:$10:0:s:0:d:2:1:0x1F:0:0:0:0:0:0:0:0:" << 16 << 31 << "s";
        // With a count of 0 no statement field is converted, so the garbage raises nothing.
        // Statement 0 keeps its marked 7 and "keep".
        QTest::newRow("count 0 ignores the rest") << "0:2:garbage:x:" << 7 << 7 << "keep";
        // Only the first line is read; whatever follows the CR LF is ignored.
        QTest::newRow("further lines") << "1:2:5:0:s:0:d:2:1:9:0:0:0:0:0:0:0:0:\r\n2:2:6:" << 5 << 9 << "s";
    }
    void readFields() {
        QFETCH(QString, tail);
        QFETCH(int, number);
        QFETCH(int, p1);
        QFETCH(QString, name);
        sActionInfo a = marked();
        QVERIFY(ReadActionData(Header + tail.toStdString(), a).ok());
        QCOMPARE(int(a.Statements[0].Number), number);
        QCOMPARE(int(a.Statements[0].CondParam[0]), p1);
        QCOMPARE(QString::fromStdString(a.Statements[0].Name), name);
        // Slots past the count keep their old contents, because the read does not clear the
        // record.
        QCOMPARE(a.Statements[1], marked().Statements[1]); // past the count
        // FileName, Modified and ListMark are not in the line, so the read leaves them as they
        // were.
        QCOMPARE(a.FileName, std::string("x.kva"));
        QVERIFY(a.Modified);
        QCOMPARE(a.Statements[0].ListMark, uint8_t(1));
    }

    // A line that ends before the last field of its last statement is refused whole: nothing of it
    // reaches the record or the tabs, whatever the fields it does hold.
    void damagedLineRefusedWhole_data() {
        QTest::addColumn<QString>("tail"); // after the header's first 11 fields
        QTest::addColumn<int>("refusal");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("whole");
        // Number 5, name "s" of length 1, description "d" of length 1, field 2, then ten
        // parameters.
        const QString st = "5:1:s:1:d:2:1:9:0:0:0:1:5:0:0:0:"; // one whole statement
        const auto E = int(Refusal::StatementsEndEarly), H = int(Refusal::HeaderEndsEarly);
        // Count 3 with no statement after it: counted reports the count from the header, and whole
        // reports that 0 statements were complete.
        QTest::newRow("after the header") << "3:2:" << E << 3 << 0;
        // The line stops before the field that follows the count, so the refusal is
        // HeaderEndsEarly rather than StatementsEndEarly.
        QTest::newRow("header's last field missing") << "0:" << H << 0 << 0;
        QTest::newRow("inside a statement's name") << "2:2:" + st + "6:1:t" << E << 2 << 1;
        QTest::newRow("inside the parameters") << "2:2:" + st + "6:1:t:1:d:2:1:9:0:" << E << 2 << 1;
        // chopped(1) drops the last colon, so the final parameter is not closed and the only
        // statement does not count as whole.
        QTest::newRow("last field unclosed") << "1:2:" + st.chopped(1) << E << 1 << 0;
        QTest::newRow("at a statement's end") << "3:2:" + st + st << E << 3 << 2;
        // counted is the header's 1000 even though only 3 statements are complete.
        QTest::newRow("count larger than the data") << "1000:2:" + st + st + st << E << 1000 << 3;
        // The cut, not the bad field, decides: nothing is written before the read stops.
        QTest::newRow("bad field in a cut line") << "2:2:" + st + "6:1:t:1:d:2:x:" << E << 2 << 1;
        // Statements are taken from the first line only, so the copy after the line break does not
        // complete the count.
        QTest::newRow("further lines hold the rest") << "2:2:" + st + "\n" + st << E << 2 << 1;
    }
    void damagedLineRefusedWhole() {
        QFETCH(QString, tail);
        QFETCH(int, refusal);
        QFETCH(int, counted);
        QFETCH(int, whole);
        // Each row runs at both capacities, so the outcome comes from where the line is cut, not
        // from the record's size.
        for (size_t capacity : {VelmoraStatementCapacity, ToolStatementCapacity}) {
            sActionInfo a = marked(capacity);
            Recorder r;
            const ReadResult res = ReadActionData(Header + tail.toStdString(), a, &r);
            QCOMPARE(int(res.status), int(ReadStatus::Refused));
            // readFailure() is true for a refusal as well as for a failed load.
            QVERIFY(res.readFailure());
            QCOMPARE(int(res.refusal), refusal);
            QCOMPARE(int(res.countedStatements), counted);
            QCOMPARE(int(res.wholeStatements), whole);
            // Equal to a fresh marked record: nothing was written, not even the header fields that
            // came before the cut.
            QVERIFY(a == marked(capacity));
            // No observer call either, so a listener never sees part of a refused line.
            QVERIFY(r.events.isEmpty());
        }
    }

    void readHeader() {
        sActionInfo a = marked();
        // A leading blank is accepted. "12ab" reads as its leading digits, 12, and "$65" as
        // hexadecimal 101.
        QVERIFY(ReadActionData(" 7:13:0000000000000: :e-mail:12:NoActionName:1: :12ab:$65:0:2:", a).ok());
        QCOMPARE(a.LeadCode, uint8_t(7));
        QCOMPARE(a.CodeText, std::string("0000000000000"));
        QCOMPARE(a.Author, std::string(" "));
        QCOMPARE(a.Email, std::string("e-mail"));
        QCOMPARE(a.ActionName, std::string("NoActionName"));
        QCOMPARE(a.LeadNumber, 12);
        QCOMPARE(a.Platform, uint8_t(101));
        QCOMPARE(a.StatementCount, 0u);
        // "ab" has no leading digit and reads as 0 for the lead number instead of raising a
        // conversion error.
        QVERIFY(ReadActionData("1:0:(null):(null):(null):0:(null):0:(null):ab:1:0:2:", a).ok());
        QCOMPARE(a.LeadNumber, 0);
    }

    void conversionErrorKeepsWhatWasRead_data() {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("message");
        // Each message is compared as the exact text from what(), converted back from code page
        // 949.
        QTest::newRow("2x") << "1:2:5:0:s:0:d:2:3:2x:0:0:0:0:0:0:0:0:"
                            << QString::fromUtf8("\"2x\"은(는) 올바른 정수가 아닙니다.");
        QTest::newRow("empty") << "1:2:5:0:s:0:d:2:3::0:0:0:0:0:0:0:0:"
                               << QString::fromUtf8("정수가 있어야 할 곳이 비어 있습니다.");
    }
    void conversionErrorKeepsWhatWasRead() {
        QFETCH(QString, tail);
        QFETCH(QString, message);
        sActionInfo a = marked();
        Recorder r;
        try {
            // Unlike a refusal, a conversion error leaves in the record every field stored before
            // the throw.
            ReadActionData(Header + tail.toStdString(), a, &r);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QCOMPARE(kv::fromCp949(e.what()), message);
        }
        // The count, the name and the condition kind were stored before the failing parameter.
        QCOMPARE(a.StatementCount, 1u);
        QCOMPARE(a.Statements[0].Name, std::string("s"));
        QCOMPARE(a.Statements[0].CondKind, uint8_t(3));
        QCOMPARE(a.Statements[0].CondParam[0], uint8_t(7)); // the failing field and after
        // The platform and the first condition kind were reported; the read never reached the
        // execution kind.
        QCOMPARE(r.events, QStringList({"P1", "C3"}));
    }

    void observerOrder() {
        sActionInfo a;
        Recorder r;
        // The condition kind is the first block value and the execution kind the sixth: 4 and 2 in
        // the first statement, 0 and 1 in the second. Events come platform first, then kind pairs
        // statement by statement.
        QVERIFY(ReadActionData(
                    Header + "2:2:0:0:a:0:b:2:4:0:0:0:0:2:0:0:0:0:1:0:a:0:b:2:0:0:0:0:0:1:0:0:0:0:", a, &r)
                    .ok());
        QCOMPARE(r.events, QStringList({"P1", "C4", "E2", "C0", "E1"}));
    }

    void refusedOrFailedLeavesRecord_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QString>("content"); // "<missing>" and "<dir>" for paths that cannot be read
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error"); // what a failed load reports
        // One statement over the record's capacity is refused before anything is stored.
        QTest::newRow("1001 in Velmora")
            << 1000 << QString::fromStdString(Header + "1001:2:") << int(ReadStatus::Refused) << 0;
        QTest::newRow("2001 in the tool")
            << 2000 << QString::fromStdString(Header + "2001:2:") << int(ReadStatus::Refused) << 0;
        QTest::newRow("header cut short")
            << 1000 << "1:13:0000000000000:a:b:4:name:0:(null):0:1:" << int(ReadStatus::Refused) << 0;
        // A count written as $FFFFFFFF is refused.
        QTest::newRow("count as hex -1")
            << 2000 << QString::fromStdString(Header + "$FFFFFFFF:2:") << int(ReadStatus::Refused) << 0;
        // Except for the read error row, each path here that cannot be read as a regular file
        // fails to load with ENOENT.
        QTest::newRow("missing file") << 1000 << "<missing>" << int(ReadStatus::LoadFailed) << ENOENT;
        QTest::newRow("folder") << 1000 << "<dir>" << int(ReadStatus::LoadFailed) << ENOENT;
        QTest::newRow("FIFO") << 1000 << "<fifo>" << int(ReadStatus::LoadFailed) << ENOENT;
        QTest::newRow("link to a device") << 1000 << "<device>" << int(ReadStatus::LoadFailed) << ENOENT;
        // A read error fails with EIO instead.
        QTest::newRow("read error") << 1000 << "<read error>" << int(ReadStatus::LoadFailed) << EIO;
    }
    void refusedOrFailedLeavesRecord() {
        QFETCH(int, capacity);
        QFETCH(QString, content);
        QFETCH(int, status);
        QTemporaryDir dir;
        // Rows in angle brackets name paths; any other row's content is written to a file.
        std::string path = content == "<missing>"    ? dir.filePath("none.kva").toStdString()
                           : content == "<dir>"      ? dir.path().toStdString()
                           : content.startsWith('<') ? specialFile(dir, content, "x.kva")
                                                     : writeFile(dir, "a.kva", content.toStdString());
        sActionInfo a = marked(capacity);
        Recorder r;
        ReadResult res = ReadActionFile(path, a, &r);
        QCOMPARE(int(res.status), status);
        // QTEST compares against the row's error column, which is 0 for refusals.
        QTEST(res.error, "error");
        QVERIFY(res.readFailure());
        // Neither a refusal nor a failed load changes the record.
        QVERIFY(a == marked(capacity));
        QVERIFY(r.events.isEmpty());
    }

    void emptyPathFailsToLoad() {
        sActionInfo a = marked(ToolStatementCapacity);
        // For action files an empty path is a failed load, while the motion reader reports NoPath.
        QCOMPARE(int(ReadActionFile("", a).status), int(ReadStatus::LoadFailed));
        QVERIFY(a == marked(ToolStatementCapacity));
    }

    void fullCapacityReads() {
        // 2000 statements of 16 fields each, numbered 0 to 1999.
        std::string line = Header + "2000:2:";
        for (int i = 0; i < 2000; ++i)
            line += std::to_string(i) + ":0:(null):0:(null):2:0:0:0:0:0:1:1:0:0:0:";
        sActionInfo tool(ToolStatementCapacity);
        // The tool's capacity holds all 2000 statements, and each number is stored as read.
        QVERIFY(ReadActionData(line, tool).ok());
        QCOMPARE(tool.StatementCount, 2000u);
        QCOMPARE(tool.Statements[1999].Number, 1999u);
        sActionInfo velmora;
        // The default record is too small, so the same line is refused and its count stays 0.
        QCOMPARE(int(ReadActionData(line, velmora).status), int(ReadStatus::Refused));
        QCOMPARE(velmora.StatementCount, 0u);
    }

    void badFieldBeforeCountStillThrows() {
        // An unconvertible platform ends the read with its own error even with an oversized count.
        sActionInfo a = marked();
        // The platform "q" fails conversion before the count 5000 is checked against capacity, so
        // the conversion error comes first. Author "a" stays written, and StatementCount keeps its
        // marked 2.
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 ReadActionData("1:13:0000000000000:a:b:4:name:0:(null):0:q:5000:2:", a));
        QCOMPARE(a.StatementCount, 2u);
        QCOMPARE(a.Author, std::string("a"));
    }

    // A file whose first line is empty is refused as an empty file, and bytes that are no text are not
    // read at all; either way the record stays as it was, read from disk or from bytes.
    void noFirstLine_data() { noFirstLineRows("5:13:0000000000000:(null):(null):4:name:0:(null):0:1:0:2:"); }
    void noFirstLine() {
        QFETCH(QByteArray, content);
        QFETCH(bool, empty);
        QTemporaryDir dir;
        const std::string path = writeFile(dir, "x.kva", content.toStdString());
        for (const bool fromDisk : {true, false}) {
            sActionInfo a = marked();
            const ReadResult r =
                fromDisk ? ReadActionFile(path, a) : ReadActionData(content.toStdString(), a);
            // An empty first line is refused as EmptyFile with error 0. Bytes that are not text
            // fail to load with EILSEQ. Both hold for disk and for bytes in memory.
            QCOMPARE(int(r.status), int(empty ? ReadStatus::Refused : ReadStatus::LoadFailed));
            QCOMPARE(int(r.refusal), int(empty ? Refusal::EmptyFile : Refusal::None));
            QCOMPARE(r.error, empty ? 0 : EILSEQ);
            QVERIFY(a == marked());
        }
    }

    // A UTF-8 byte-order mark before the line, as some editors put there, is read past.
    void byteOrderMarkIsSkipped() {
        QTemporaryDir dir;
        // These three bytes are the UTF-8 byte-order mark.
        const std::string line = "\xEF\xBB\xBF"
                                 "5:13:0000000000000:(null):(null):4:name:0:(null):0:1:0:2:";
        sActionInfo a;
        // On disk the line also ends with CR LF, which is not part of any field.
        QVERIFY(ReadActionFile(writeFile(dir, "m.kva", line + "\r\n"), a).ok());
        QCOMPARE(int(a.LeadCode), 5);
        QCOMPARE(a.StatementCount, 0u);
        sActionInfo b;
        QVERIFY(ReadActionData(line, b).ok());
        // Reading from disk and from bytes gives equal records.
        QVERIFY(a == b);
    }

    // Action files are read under the size limit of the other files: a larger one is refused at once,
    // however its line ends, and the reader says why.
    void sizeLimit_data() { sizeLimitRows(QByteArray::fromStdString(Header) + "0:2:"); }
    void sizeLimit() {
        QFETCH(int, error);
        QTemporaryDir dir;
        // If the file for this row cannot be placed, the row ends without checks.
        if (!placeSizeLimitRow(dir.filePath("big.kva")))
            return;
        sActionInfo a = marked();
        const ReadResult r = ReadActionFile(dir.filePath("big.kva").toStdString(), a);
        // An error of 0 means the file is within the limit and its count of 0 is read. Otherwise
        // the load fails with that error and the marked count 2 stays.
        QCOMPARE(int(r.status), int(error ? ReadStatus::LoadFailed : ReadStatus::Ok));
        QCOMPARE(r.error, error);
        QCOMPARE(a.StatementCount, error ? 2u : 0u);
    }
};

// Runs the test slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestActionFile)
#include "test_actionfile.moc"
