// IniFile: what each kind of line means, and look-ups that copy no line, so that a very long line costs
// its reading once and nothing per key.
#include "core/inifile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

// Bytes this thread has asked the heap for; the test reads it around look-ups.
thread_local size_t allocated = 0;

std::string writeFile(const QTemporaryDir &dir, const std::string &content) {
    const std::string path = (dir.path() + "/x.ini").toStdString();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

void *operator new(size_t n) {
    allocated += n;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, size_t) noexcept {
    std::free(p);
}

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
        QTest::newRow("text after the bracket") << "[a]=b\nk=1\n"
                                                << "a"
                                                << "k"
                                                << "1";
        QTest::newRow("no closing bracket") << "[a\nk=1\n"
                                            << "a"
                                            << "k"
                                            << "<none>";
        QTest::newRow("empty section name") << "[]\nk=1\n"
                                            << ""
                                            << "k"
                                            << "1";
        QTest::newRow("comment and blank lines") << "[S]\n  ; k=1\n\nk = 2\t\r\n"
                                                 << "S"
                                                 << "k"
                                                 << "2";
        QTest::newRow("first key of a name") << "[S]\nk=1\nk=2\n"
                                             << "S"
                                             << "k"
                                             << "1";
        QTest::newRow("first section of a name") << "[S]\nk=1\n[s]\nj=2\n"
                                                 << "S"
                                                 << "j"
                                                 << "<none>";
        QTest::newRow("value from the first equals sign") << "[S]\nk= a=b \n"
                                                          << "S"
                                                          << "k"
                                                          << "a=b";
        QTest::newRow("empty key") << "[S]\n=v\n"
                                   << "S"
                                   << ""
                                   << "v";
        QTest::newRow("line without equals sign") << "[S]\nk\nk=3\n"
                                                  << "S"
                                                  << "k"
                                                  << "3";
        QTest::newRow("UTF-8 byte-order mark before the first section")
            << QString::fromUtf8("\uFEFF[S]\nk=1\n") << "S"
            << "k"
            << "1";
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
        const kv::IniFile ini(writeFile(dir, content.toStdString()));
        QTEST(QString::fromStdString(ini.readString(section.toStdString(), key.toStdString(), "<none>")),
              "value");
    }

    // A look-up allocates no more than its answer, however long the file's lines are.
    void lookUpsCopyNoLine() {
        QTemporaryDir dir;
        const std::string mb(1 << 20, 'x');
        const kv::IniFile ini(writeFile(dir, ";" + mb + "\r\n[CONFIG]\r\nFONT=Arial\r\n" + mb + "\r\n[" + mb +
                                                 "\r\n[TEXT]\r\nT1=one\r\nT2=" + mb + "\r\n[" + mb +
                                                 "]\r\n"));
        allocated = 0;
        const std::string t1 = ini.readString("text", "t1", "");
        const std::string t2 = ini.readString("TEXT", "T2", "");
        const std::string missing = ini.readString("TEXT", "T3", "none");
        const int size = ini.readInteger("CONFIG", "FSIZE", 8);
        const bool exists = ini.sectionExists("STATEMENT") || ini.valueExists("CONFIG", "CHSET");
        const size_t keys = ini.readSection("TEXT").size();
        const size_t used = allocated;
        QVERIFY2(used < 16 * 1024, std::to_string(used).c_str());
        QCOMPARE(t1, std::string("one"));
        QCOMPARE(t2, std::string(kv::IniFile::MaxValueBytes, 'x'));
        QCOMPARE(missing, std::string("none"));
        QCOMPARE(size, 8);
        QVERIFY(!exists);
        QCOMPARE(keys, size_t(2));
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "test_inifile.moc"
