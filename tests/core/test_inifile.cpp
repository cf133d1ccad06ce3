// IniFile: what each kind of line means, and look-ups that copy no line, so that a very long line costs
// its reading once and nothing per key.
#include "core/codepage.h"
#include "core/errors.h"
#include "core/inifile.h"
#include "core/regularfile.h"

#include "specialfile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

namespace {

// Bytes this thread has asked the heap for; the test reads it around look-ups.
thread_local size_t allocated = 0;

// Writes the content byte for byte to x.ini in the temporary folder and returns its path. Binary
// mode keeps every CR and LF as given. Each call writes the same name, so a test that needs two
// files needs two folders.
std::string writeFile(const QTemporaryDir &dir, const std::string &content) {
    const std::string path = (dir.path() + "/x.ini").toStdString();
    // The unnamed stream is flushed and closed at the end of this statement, so the file is whole
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Reads a file back as raw bytes for exact comparisons. A file that cannot be opened gives
// "<unread>" rather than empty bytes, so an absent file never matches an expected empty content.
QByteArray bytesOf(const std::string &path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}

// The message of the IniWriteError that a write of one key throws; empty when it throws none.
QString writeRefusal(kv::IniFile &ini) {
    try {
        // Key and value are fixed, so a write that succeeds leaves "[RS-232]\r\nCOM Port=COM3\r\n"
        // in a file that had neither, as missingFile checks.
        ini.writeString("RS-232", "COM Port", "COM3");
    } catch (const kv::IniWriteError &e) {
        // The message is turned from CP949 into a QString, so the expected texts, Korean reasons
        // included, can be written in plain Unicode.
        return kv::fromCp949(e.what());
    }
    // An empty QString marks a write that threw nothing, which callers compare against QString().
    return {};
}

} // namespace

// Replaces the global operator new for the whole test program, so each allocation on this thread
// adds its requested size to allocated. Only lookUpsCopyNoLine resets and reads the count.
void *operator new(size_t n) {
    allocated += n;
    // A request for zero bytes still asks malloc for one, so it gets a non-null pointer of its
    // own.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from std::malloc, so every delete must hand it back
// through std::free.
void operator delete(void *p) noexcept {
    std::free(p);
}
// The sized form is replaced as well, so a delete that passes the size also reaches std::free.
void operator delete(void *p, size_t) noexcept {
    std::free(p);
}

// Data-driven cases: Qt Test runs each slot once per row that its *_data slot adds, and QFETCH or
// QTEST reads that row's columns by name.
class TestIniFile : public QObject {
    Q_OBJECT
  private slots:
    void lineShapes_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<none>": the default
        QTest::newRow("names trimmed, any case") << "[ Sec ]\n Key = v \n"
                                                 << "sEC"
                                                 << "kEY"
                                                 << "v";
        // Text after the closing bracket is ignored, so "[a]=b" still opens section a and is not
        // read as a key.
        QTest::newRow("text after the bracket") << "[a]=b\nk=1\n"
                                                << "a"
                                                << "k"
                                                << "1";
        // Without a closing bracket the line opens no section, so k belongs to no section named a
        // and the default comes back.
        QTest::newRow("no closing bracket") << "[a\nk=1\n"
                                            << "a"
                                            << "k"
                                            << "<none>";
        // "[]" opens a section whose name is empty, and an empty section argument reaches it.
        QTest::newRow("empty section name") << "[]\nk=1\n"
                                            << ""
                                            << "k"
                                            << "1";
        // A line whose first non-blank character is ';' is a comment. The tab and the CR after "2"
        // are trimmed from the value.
        QTest::newRow("comment and blank lines") << "[S]\n  ; k=1\n\nk = 2\t\r\n"
                                                 << "S"
                                                 << "k"
                                                 << "2";
        // When a key repeats in one section, the first line wins.
        QTest::newRow("first key of a name") << "[S]\nk=1\nk=2\n"
                                             << "S"
                                             << "k"
                                             << "1";
        // Section names compare without case, so "[s]" repeats "[S]". Only the first section of
        // that name is searched, and j in the second one is never found.
        QTest::newRow("first section of a name") << "[S]\nk=1\n[s]\nj=2\n"
                                                 << "S"
                                                 << "j"
                                                 << "<none>";
        // The line splits at its first '='. The value keeps the later ones and is trimmed at both
        // ends.
        QTest::newRow("value from the first equals sign") << "[S]\nk= a=b \n"
                                                          << "S"
                                                          << "k"
                                                          << "a=b";
        QTest::newRow("empty key") << "[S]\n=v\n"
                                   << "S"
                                   << ""
                                   << "v";
        // A line without '=' is passed over. It is not a key with an empty value, so the later k=3
        // is found.
        QTest::newRow("line without equals sign") << "[S]\nk\nk=3\n"
                                                  << "S"
                                                  << "k"
                                                  << "3";
        // toStdString encodes the QString as UTF-8, so the file starts with the bytes EF BB BF
        // before '['.
        QTest::newRow("UTF-8 byte-order mark before the first section")
            << QString::fromUtf8("\uFEFF[S]\nk=1\n") << "S"
            << "k"
            << "1";
        // Keys before the first header belong to no section, so S has no k.
        QTest::newRow("before any section") << "k=1\n[S]\n"
                                            << "S"
                                            << "k"
                                            << "<none>";
    }
    void lineShapes() {
        QFETCH(QString, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir dir;
        // The file is read once, when the object is built. readString returns its third argument
        // when no section and key match.
        const kv::IniFile ini(writeFile(dir, content.toStdString()));
        QTEST(QString::fromStdString(ini.readString(section.toStdString(), key.toStdString(), "<none>")),
              "value");
    }

    // A value in one pair of quotes, double or single, is read without them; anything else keeps its quotes.
    void quotedValues_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("value");
        QTest::newRow("double quotes keep blanks") << "k=\" and \""
                                                   << " and ";
        // Blanks outside the quotes are trimmed first, then the pair is dropped, which keeps the
        // blank inside.
        QTest::newRow("single quotes keep blanks") << "k = ' is between' "
                                                   << " is between";
        // Only the first and last characters are tested for a pair, so quotes in between stay.
        QTest::newRow("quotes inside") << "k=\"say \"hi\"\""
                                       << "say \"hi\"";
        QTest::newRow("empty quotes") << "k=\"\""
                                      << "";
        // A lone quote is both the first and the last character, but it is not a pair, so it is
        // kept.
        QTest::newRow("one quote") << "k=\""
                                   << "\"";
        // Both ends must hold the same quote character.
        QTest::newRow("mixed quotes") << "k=\"a'"
                                      << "\"a'";
        QTest::newRow("opening quote only") << "k=\"a b"
                                            << "\"a b";
        QTest::newRow("quote inside only") << "k=a\"b\""
                                           << "a\"b\"";
    }
    void quotedValues() {
        QFETCH(QString, line);
        QTemporaryDir dir;
        // Each row is put in section S with CR LF ends, so the CR must also be trimmed before the
        // quotes are tested.
        const kv::IniFile ini(writeFile(dir, "[S]\r\n" + line.toStdString() + "\r\n"));
        QTEST(QString::fromStdString(ini.readString("S", "k", "<none>")), "value");
    }

    // A value written reads back as it was, and a write keeps every other line's bytes.
    void writtenValuesReadBack() {
        QTemporaryDir dir;
        // The kept lines hold a quoted value, a single-quoted value with blanks and a comment with
        // quotes. Every write must leave these bytes as the file's start.
        const std::string kept = "[S]\r\na=\" and \"\r\nb = 'x' \r\n; \"note\"\r\n";
        const std::string path = writeFile(dir, kept);
        // Written bare, several of these would read back altered by the rules above. For example,
        // " a " would be trimmed to "a", and "'q'" would lose its quotes.
        const std::string values[] = {" a ", "\"q\"", "'q'", "\"", "plain", "", "it's \"x\""};
        for (const std::string &v : values) {
            // A fresh object each round starts from the file the last round left. The first round
            // adds key c, and later rounds replace it.
            kv::IniFile ini(path);
            ini.writeString("S", "c", v);
            // A new object reads the file from disk, so the check covers what was stored and not
            // the writer's memory.
            QCOMPARE(kv::IniFile(path).readString("S", "c", "<none>"), v);
            QCOMPARE(kv::IniFile(path).readString("S", "a", "<none>"), std::string(" and "));
            // startsWith rather than equality, because the c line comes after the kept bytes.
            QVERIFY(bytesOf(path).startsWith(QByteArray::fromStdString(kept)));
        }
    }

    // A file that stands there but cannot be read as text is never taken as empty: it is not read, never
    // written over, and the write says why. A file that is not there reads as empty and is made by a write.
    void unreadableFiles_data() { unreadableRows(); }
    void unreadableFiles() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath("x.ini");
        // The helper puts the row's kind of unreadable entry at the path. before holds what stands
        // there, so the last check can prove it untouched.
        QVERIFY(placeUnreadableRow(file, "[RS-232]\r\nCOM Port=COM7\r\n"));
        const QByteArray before = heldAt(file);
        kv::IniFile ini(QFile::encodeName(file).toStdString());
        // A file neither read nor missing is the third state. Unlike a missing file, a write to it
        // is refused.
        QVERIFY(!ini.wasRead());
        QVERIFY(!ini.missing());
        // Only the kinds "<NUL>" and "<UTF-16..." must report EILSEQ. Other kinds just need some
        // error.
        const bool text = kind == "<NUL>" || kind.startsWith("<UTF-16");
        if (text)
            QCOMPARE(ini.readError(), EILSEQ);
        // ENOENT would mean missing, and a write would then make the file. So the error must be
        // neither that, nor 0, nor EFBIG.
        QVERIFY(ini.readError() != 0 && ini.readError() != ENOENT && ini.readError() != EFBIG);
        // The look-up gives the default, not the COM7 held in the entry.
        QCOMPARE(ini.readString("RS-232", "COM Port", "COM1"), std::string("COM1"));
        // The message names the path, then on a second line the reason for the error, then a fixed
        // Korean sentence.
        QCOMPARE(writeRefusal(ini), "Unable to write to " + file + "\n" + unreadableWhy(ini.readError()) +
                                        QString::fromUtf8(" 읽지 못한 파일이므로 그대로 둡니다."));
        QCOMPARE(heldAt(file), before);
    }
    void missingFile() {
        QTemporaryDir dir;
        const std::string path = QFile::encodeName(dir.filePath("x.ini")).toStdString();
        kv::IniFile ini(path);
        // An absent file is missing, not read, and reports ENOENT.
        QVERIFY(ini.missing());
        QVERIFY(!ini.wasRead());
        QCOMPARE(ini.readError(), ENOENT);
        // A write to a missing path succeeds and creates the file with just the new section and
        // key, ending in CR LF.
        QCOMPARE(writeRefusal(ini), QString());
        QCOMPARE(bytesOf(path), QByteArray("[RS-232]\r\nCOM Port=COM3\r\n"));
        // After that write a new object reads the file it made.
        QVERIFY(kv::IniFile(path).wasRead());
    }

    // Byte-order marks of UTF-8 at the start, one or more, are read past and written back as they were.
    void byteOrderMarks_data() {
        QTest::addColumn<QByteArray>("marks");
        QTest::newRow("one") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("two") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF");
    }
    void byteOrderMarks() {
        QFETCH(QByteArray, marks);
        QTemporaryDir dir;
        const std::string path = writeFile(dir, (marks + "[RS-232]\r\nCOM Port=COM7\r\n").toStdString());
        kv::IniFile ini(path);
        // The marks do not stop the file from being read, and the look-up still finds COM7.
        QVERIFY(ini.wasRead());
        QCOMPARE(ini.readString("RS-232", "COM Port", "COM1"), std::string("COM7"));
        QCOMPARE(writeRefusal(ini), QString());
        // The marks are written back first, as many as there were.
        QCOMPARE(bytesOf(path), marks + "[RS-232]\r\nCOM Port=COM3\r\n");
    }

    // A line ends at CR LF, LF or a CR alone (as older editors save), in any mix. A write keeps every line's
    // own end, and a new line ends as the line before it does.
    void lineEnds_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("written");
        for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
            // Each row has a blank line between its sections. With LF, "[S]\nk=1\n\n[T]\nm=2\n"
            // must become "[S]\nk=9\n\n[T]\nm=2\nn=3\n": the value is replaced in place, and n=3
            // is appended with m=2's end.
            const QByteArray before = "[S]" + end + "k=1" + end + end + "[T]" + end + "m=2" + end;
            QTest::newRow(end == "\r\n" ? "CR LF"
                          : end == "\n" ? "LF"
                                        : "CR")
                << before << QByteArray(before).replace("k=1", "k=9") + "n=3" + end;
        }
        // Here m=2 has no end of its own. In the expected bytes, both it and the new n=3 end in CR
        // LF, the end of the [T] line above them.
        QTest::newRow("mixed, the last line without an end")
            << QByteArray("[S]\rk=1\n[T]\r\nm=2") << QByteArray("[S]\rk=9\n[T]\r\nm=2\r\nn=3\r\n");
    }
    void lineEnds() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const std::string path = writeFile(dir, content.toStdString());
        kv::IniFile ini(path);
        QCOMPARE(ini.readString("S", "k", "<none>"), std::string("1"));
        QCOMPARE(ini.readString("T", "m", "<none>"), std::string("2"));
        // Both writes go through one object, and the expected bytes hold both changes.
        ini.writeString("S", "k", "9");
        ini.writeString("T", "n", "3");
        QTEST(bytesOf(path), "written");
        // readSection lists T's keys in file order, with the appended n after m.
        QCOMPARE(kv::IniFile(path).readSection("T"), (std::vector<std::string>{"m", "n"}));
    }

    // A save that fails says why, whatever stopped it, and leaves what stands at the path as it was.
    void saveFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A folder and a FIFO share one reason, because neither is a regular file.
        QTest::newRow("read-only file") << "<read-only>" << QString::fromUtf8("파일을 쓸 권한이 없습니다.");
        QTest::newRow("no folder") << "<no folder>" << QString::fromUtf8("폴더가 없습니다.");
        QTest::newRow("folder") << "<dir>" << QString::fromUtf8("일반 파일이 아닙니다.");
        QTest::newRow("FIFO") << "<fifo>" << QString::fromUtf8("일반 파일이 아닙니다.");
    }
    void saveFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString file = dir.filePath("x.ini");
        if (kind == "<read-only>") {
            writeFile(dir, "[RS-232]\r\nCOM Port=COM7\r\n");
            // The file exists with content and may only be read by its owner.
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        } else if (kind == "<no folder>") {
            // The parent folder does not exist, so there is nothing to write into.
            file = dir.filePath("gone/x.ini");
        } else if (kind == "<dir>") {
            QVERIFY(QDir().mkdir(file));
        } else {
            // specialFile returns an empty path when it could not make the entry.
            QVERIFY(!specialFile(dir, kind, "x.ini").empty());
        }
        const std::string path = QFile::encodeName(file).toStdString();
        kv::IniFile ini(path);
        QCOMPARE(writeRefusal(ini), "Unable to write to " + file + "\n" + reason);
        // Only the read-only case has bytes to compare afterwards.
        if (kind == "<read-only>")
            QCOMPARE(bytesOf(path), QByteArray("[RS-232]\r\nCOM Port=COM7\r\n"));
        // No file appears where the folder was missing, and the other kinds still stand.
        QCOMPARE(QFileInfo::exists(file), kind != "<no folder>");
    }

    // A look-up allocates no more than its answer, however long the file's lines are.
    void lookUpsCopyNoLine() {
        QTemporaryDir dir;
        const std::string mb(1 << 20, 'x');
        // The long lines sit in every place a look-up must pass over: a comment, a CONFIG line
        // without '=', a header without its bracket, T2's value, and a closed header with a 1 MiB
        // name.
        const kv::IniFile ini(writeFile(dir, ";" + mb + "\r\n[CONFIG]\r\nFONT=Arial\r\n" + mb + "\r\n[" + mb +
                                                 "\r\n[TEXT]\r\nT1=one\r\nT2=" + mb + "\r\n[" + mb +
                                                 "]\r\n"));
        // The count is reset after the file was read, so it covers the look-ups only.
        allocated = 0;
        // Section and key match without case, so "text" and "t1" find T1.
        const std::string t1 = ini.readString("text", "t1", "");
        // The returned value is cut to MaxValueBytes, as the comparison below checks.
        const std::string t2 = ini.readString("TEXT", "T2", "");
        const std::string missing = ini.readString("TEXT", "T3", "none");
        const int size = ini.readInteger("CONFIG", "FSIZE", 8);
        // sectionExists is false here, so valueExists runs as well, and both are counted.
        const bool exists = ini.sectionExists("STATEMENT") || ini.valueExists("CONFIG", "CHSET");
        const size_t keys = ini.readSection("TEXT").size();
        // Taken before the checks below, which allocate themselves.
        const size_t used = allocated;
        // 16 KiB is far below the 1 MiB that copying any one long line would cost. On failure the
        // message shows the count.
        QVERIFY2(used < 16 * 1024, std::to_string(used).c_str());
        QCOMPARE(t1, std::string("one"));
        QCOMPARE(t2, std::string(kv::IniFile::MaxValueBytes, 'x'));
        QCOMPARE(missing, std::string("none"));
        QCOMPARE(size, 8);
        QVERIFY(!exists);
        QCOMPARE(keys, size_t(2));
    }
};

// No QApplication is made, because these tests use only core Qt and files.
QTEST_APPLESS_MAIN(TestIniFile)
#include "test_inifile.moc"
