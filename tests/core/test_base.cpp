// Conversions, code page and INI file.
#include "core/codepage.h"
#include "core/convert.h"
#include "core/errors.h"
#include "core/filereplace.h"
#include "core/inifile.h"
#include "core/regularfile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kv;

// Qt Test runs each private slot as a test; a slot named with _data fills a table whose rows are
// run one by one through the slot of the same name, and QFETCH reads the current row's columns.
class TestBase : public QObject {
    Q_OBJECT
  private slots:
    // Leading blanks and a sign are accepted but a trailing blank is not, and a prefix or sign
    // with no digits after it fails, as does an empty text.
    void strToInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "300" << true << 300;
        QTest::newRow("blanks and sign") << "  -1" << true << -1;
        QTest::newRow("dollar hex") << "$1F" << true << 31;
        QTest::newRow("x hex") << "x10" << true << 16;
        QTest::newRow("X hex") << "X10" << true << 16;
        QTest::newRow("0x hex") << "0x10" << true << 16;
        QTest::newRow("0X hex") << "0XfF" << true << 255;
        // Hex takes all 32 bits as the int's bit pattern, so "$FFFFFFFF" gives -1, while the
        // decimal "2147483648" in a later row is refused as too big.
        QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("too big") << "2147483648" << false << 0;
        QTest::newRow("hex too big") << "$100000000" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing letters") << "2x" << false << 0;
        QTest::newRow("trailing blank") << "2 " << false << 0;
        QTest::newRow("prefix only") << "0x" << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
    }
    // Both conversions are checked on each row: tryStrToInt gives an empty optional where strToInt
    // throws, so the two must agree on what is valid.
    void strToInt() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        std::string t = text.toStdString();
        auto v = tryStrToInt(t);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
        else
            QVERIFY_THROWS_EXCEPTION(ConversionError, kv::strToInt(t));
    }
    // A field or box that does not convert is named as it was (code page 949), in Korean; an empty one has
    // nothing to name.
    void errorMessages() {
        // The messages are CP949 bytes, so each is decoded with fromCp949 before it is compared
        // with the UTF-8 expectation.
        QCOMPARE(fromCp949(ConversionError("2x").what()),
                 QString::fromUtf8("\"2x\"은(는) 올바른 정수가 아닙니다."));
        // The field is passed as CP949 bytes, and the message quotes them unchanged, trailing
        // blank included.
        QCOMPARE(fromCp949(ConversionError(cp949FromUtf8("칠 ")).what()),
                 QString::fromUtf8("\"칠 \"은(는) 올바른 정수가 아닙니다."));
        QCOMPARE(fromCp949(ConversionError("").what()),
                 QString::fromUtf8("정수가 있어야 할 곳이 비어 있습니다."));
        QCOMPARE(std::string(ListIndexError(0).what()), std::string("List index out of bounds (0)"));
    }

    // Why a read or a save failed: the causes users meet are said in Korean, within the message or as it;
    // the system's own words only for a cause the programs do not know.
    void systemCauses_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");
        // %1 takes the cause, so one sentence wraps each cause that has no wording of its own.
        const QString cantRead = QString::fromUtf8("파일을 읽을 수 없습니다. (%1)");
        const QString cantWrite = QString::fromUtf8("파일을 쓸 수 없습니다. (%1)");
        // Builds the read and write texts for a cause that both directions word the same way.
        const auto both = [&](const char *cause) {
            return std::pair{cantRead.arg(QString::fromUtf8(cause)), cantWrite.arg(QString::fromUtf8(cause))};
        };
        const auto row = [](const char *name, int error, const std::pair<QString, QString> &texts) {
            QTest::newRow(name) << error << texts.first << texts.second;
        };
        row("I/O error", EIO, both("입출력 오류가 났습니다."));
        row("no device", ENXIO, both("장치가 없습니다."));
        row("no such device", ENODEV, both("장치가 없습니다."));
        // EISDIR differs by direction: a read wraps "folder" in the general sentence, while a
        // write gives the "not a regular file" text alone.
        row("folder", EISDIR,
            {cantRead.arg(QString::fromUtf8("폴더입니다.")), QString::fromUtf8("일반 파일이 아닙니다.")});
        // EACCES has whole sentences of its own for reading and for writing, with no wrapper.
        row("no permission", EACCES,
            {QString::fromUtf8("파일을 읽을 권한이 없습니다."),
             QString::fromUtf8("파일을 쓸 권한이 없습니다.")});
        // For ENOSPC and EROFS only the write side gives the cause bare; the read side still wraps
        // it.
        row("full disk", ENOSPC,
            {cantRead.arg(QString::fromUtf8("디스크 공간이 부족합니다.")),
             QString::fromUtf8("디스크 공간이 부족합니다.")});
        row("read-only disk", EROFS,
            {cantRead.arg(QString::fromUtf8("읽기 전용 디스크입니다.")),
             QString::fromUtf8("읽기 전용 디스크입니다.")});
        // The expected text comes from the running system's strerror, so this row follows the
        // machine's locale.
        const QString unknown = QString::fromLocal8Bit(std::strerror(EPROTO));
        row("unknown cause", EPROTO, {cantRead.arg(unknown), cantWrite.arg(unknown)});
    }
    void systemCauses() {
        QFETCH(int, error);
        // QTEST compares against the column of the current row named "read".
        QTEST(fromCp949(ReadErrorText(error, "")), "read");
        QTEST(fromCp949(WriteErrorText(error)), "write");
    }
    // Each row expects the value of the leading digits, 0 when there are none, and the int maximum
    // for a number that does not fit.
    void strtol_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("digits then letters") << "12ab" << 12;
        QTest::newRow("letters") << "ab" << 0;
        QTest::newRow("space sign") << " -7" << -7;
        QTest::newRow("saturates") << "99999999999" << 2147483647;
    }
    void strtol() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(strtolNumber(text.toStdString()), value);
    }
    // Each string must encode to CP949 and decode back to the same QString.
    void codePageRoundTrip() {
        for (const char *s : {"똠", "뷁", "카베노르 도구", "에러 없음"}) {
            QString q = QString::fromUtf8(s);
            auto bytes = tryToCp949(q);
            QVERIFY(bytes.has_value());
            QCOMPARE(fromCp949(*bytes), q);
        }
        QCOMPARE(*tryToCp949(QString::fromUtf8("똠")), std::string("\x8C\x63"));
        QVERIFY(!tryToCp949(QString::fromUtf8("😀")).has_value());
        // The emoji is two UTF-16 units but becomes a single '?', so "a😀b" comes out as the three
        // bytes "a?b"; tryToCp949 refuses the same text outright.
        QCOMPARE(toCp949(QString::fromUtf8("a😀b")), std::string("a?b"));
    }
    // Section and key names match without regard to case, blanks around the key and value are
    // dropped, and a write leaves comments, blank lines and CRLF endings as they were.
    void iniKeepsOtherLines() {
        QTemporaryDir dir;
        std::string path = (dir.path() + "/x.ini").toStdString();
        {
            std::ofstream f(path, std::ios::binary);
            f << "; comment\r\n[RS-232]\r\nCOM Port = COM3 \r\nOther=1\r\n\r\n[Config]\r\nA=\xC6\x8C\r\n";
        }
        IniFile ini(path);
        QCOMPARE(ini.readString("rs-232", "com port", "COM1"), std::string("COM3"));
        QCOMPARE(ini.readString("CONFIG", "a", ""), std::string("\xC6\x8C"));
        QCOMPARE(ini.readInteger("RS-232", "Other", 5), 1);
        // "COM3" is not an integer, so the default 5 is returned.
        QCOMPARE(ini.readInteger("RS-232", "COM Port", 5), 5);
        QCOMPARE(ini.readString("None", "x", "d"), std::string("d"));
        ini.writeString("RS-232", "COM PORT", "COM4");
        ini.writeString("Config", "B", "2");
        ini.writeString("New", "C", "3");
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // The replaced line takes the caller's spelling of the key and loses its blanks, a new key
        // goes after the last key of its section, and a new section is added at the end after a
        // blank line.
        QCOMPARE(
            ss.str(),
            std::string("; comment\r\n[RS-232]\r\nCOM PORT=COM4\r\nOther=1\r\n\r\n[Config]\r\nA=\xC6\x8C\r\n"
                        "B=2\r\n\r\n[New]\r\nC=3\r\n"));
        // A fresh IniFile reads the file from disk, so this checks the saved text rather than
        // anything held in memory.
        QCOMPARE(IniFile(path).readString("new", "c", ""), std::string("3"));
    }
    void iniValueCut() {
        QTemporaryDir dir;
        std::string path = (dir.path() + "/x.ini").toStdString();
        IniFile ini(path);
        ini.writeString("S", "K", std::string(3000, 'a'));
        // A 3000-byte value comes back 2047 bytes long.
        QCOMPARE(IniFile(path).readString("S", "K", "").size(), size_t(2047));
    }
    // A value with a line break must not add keys or sections to the file.
    void iniValueLineBreak() {
        QTemporaryDir dir;
        std::string path = (dir.path() + "/x.ini").toStdString();
        IniFile ini(path);
        ini.writeString("MotionFile1", "FileName", "/a/b.kvm\r\nPlatform=5\n[Config]\nNum of Motions=99");
        IniFile back(path);
        // Only the text before the first line break is kept, so the rest of the value never
        // becomes a key or a section.
        QCOMPARE(back.readString("MotionFile1", "FileName", ""), std::string("/a/b.kvm"));
        QCOMPARE(back.readSection("MotionFile1"), std::vector<std::string>{"FileName"});
        QVERIFY(!back.sectionExists("Config"));
    }
    void iniBatchWritesOnce() {
        QTemporaryDir dir;
        std::string path = (dir.path() + "/x.ini").toStdString();
        IniFile ini(path);
        ini.beginBatch();
        ini.writeString("S", "A", "1");
        ini.writeString("S", "B", "2");
        QVERIFY(!QFile::exists(QString::fromStdString(path))); // nothing on disk until the batch ends
        ini.endBatch();
        QCOMPARE(IniFile(path).readString("S", "B", ""), std::string("2"));
        // Inside a batch the failing write does not throw; the error only surfaces when endBatch
        // writes the file.
        IniFile bad("/nonexistent-dir/x.ini");
        bad.beginBatch();
        bad.writeString("S", "K", "v");
        QVERIFY_THROWS_EXCEPTION(IniWriteError, bad.endBatch());
    }
    // A replaced file keeps its permissions: a private file must not become readable by others.
    void replacedFileKeepsItsMode() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/a.kva";
        // The first save creates the file; the mode is narrowed only after that, so the second
        // save has to keep it.
        QVERIFY(ReplaceFile(path.toStdString(), "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(ReplaceFile(path.toStdString(), "new"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // Every group and other bit has to be clear after the replacement.
        QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
    }
    // Saving onto a pipe that nobody reads fails at once instead of waiting for a reader for ever: it is no
    // file to save.
    void pipeWithoutReaderFails() {
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/p.kva").toStdString();
        QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        int error = 0;
        // ReplaceFile reports failure through its return value and puts the cause in the error
        // argument, here NotRegularFile rather than an errno value.
        QVERIFY(!ReplaceFile(path, "data", &error));
        QCOMPARE(error, NotRegularFile);
    }
    // A read takes at most MaxFileBytes, also from a file that does not tell its size (here a socket, whose
    // size reads as 0) or grows while it is read.
    void readStopsPastTheLimit_data() {
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<int>("error");
        QTest::newRow("at the limit") << qulonglong(MaxFileBytes) << 0;
        QTest::newRow("one byte more") << qulonglong(MaxFileBytes + 1) << int(EFBIG);
    }
    void readStopsPastTheLimit() {
        QFETCH(qulonglong, size);
        QFETCH(int, error);
        int ends[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        // The writer sends the bytes in 64 KiB chunks; MSG_NOSIGNAL makes a send to a closed peer
        // fail instead of raising SIGPIPE in the test process.
        std::thread writer([fd = ends[1], size] {
            const std::string chunk(65536, 'x');
            for (size_t left = size; left > 0;) {
                const ssize_t n = ::send(fd, chunk.data(), std::min(left, chunk.size()), MSG_NOSIGNAL);
                if (n <= 0)
                    break; // the reader has stopped
                left -= size_t(n);
            }
            ::shutdown(fd, SHUT_WR);
        });
        std::string out;
        // ReadAll returns 0 on success or an errno value, EFBIG once more than MaxFileBytes
        // arrive.
        const int err = ReadAll(ends[0], out);
        ::close(ends[0]); // a writer still sending stops
        // The join comes after the reader's end is closed, because in the EFBIG row the writer may
        // be blocked in send on a full socket until then.
        writer.join();
        ::close(ends[1]);
        QCOMPARE(err, error);
        // Success is checked only by byte count, since every byte sent is 'x'.
        if (error == 0)
            QCOMPARE(out.size(), size_t(size));
    }
    void iniWriteFailure() {
        IniFile ini("/nonexistent-dir/x.ini");
        // Outside a batch the failure is thrown by writeString itself.
        QVERIFY_THROWS_EXCEPTION(IniWriteError, ini.writeString("S", "K", "v"));
    }
};

// No QApplication is created, so the tests can use only what works without one.
QTEST_APPLESS_MAIN(TestBase)
#include "test_base.moc"
