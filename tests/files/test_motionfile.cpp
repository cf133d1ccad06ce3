// Motion file reader and the download images.
#include "core/actionfile.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/images.h"
#include "core/motionfile.h"

#include "specialfile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

using namespace kv;

namespace {

// Writes the bytes in binary mode and returns the full path; the temporary stream is closed before
// the return.
std::string writeFile(const QTemporaryDir &dir, const char *name, const std::string &bytes) {
    std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Uppercase hex pairs separated by spaces, so an expected image can be written as readable text.
QByteArray hex(const std::vector<uint8_t> &v) {
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size())).toHex(' ').toUpper();
}

// One module (block 10..15) and one scene (1, 10 frames, 500 ms, module values 127 3 0 0 0).
const std::string OneByOne = "1:0:code:author:mail:0:name:0:1:1:0:1:0:"
                             "10:11:12:13:14:15:"
                             "1:0:scene:10:500:9:127:3:0:0:0:";

// Every slot gets 7, those past the counts included, so a comparison shows anything a read
// touched.
MOTION_INFO marked() {
    MOTION_INFO m;
    m.LeadCode = 9;
    m.Text3 = "old";
    m.SceneCount = 3;
    m.ServoCount = 2;
    for (auto &s : m.ServoSlots)
        s.fill(7);
    for (auto &sc : m.Scenes) {
        sc.SceneNumber = 7;
        for (auto &s : sc.ServoSlots)
            s.fill(7);
    }
    return m;
}

} // namespace

class TestMotionFile : public QObject {
    Q_OBJECT
  private slots:
    void header() {
        MOTION_INFO m = marked();
        // The lead code 300 is stored as its low byte, 44. "12ab" reads as 12 and "$65" as 101.
        // The read succeeds despite the "q" fields and the trailing text.
        QVERIFY(ReadMotionData(" 300:x:c:a:e:5:n:12ab:$65:0:q:0:q:trailing", m).ok());
        QCOMPARE(m.LeadCode, uint8_t(44));
        QCOMPARE(m.Text3, std::string("c"));
        QCOMPARE(m.Text4, std::string("a"));
        QCOMPARE(m.Text5, std::string("e"));
        QCOMPARE(m.Text7, std::string("n"));
        QCOMPARE(m.LeadNumber, 12);
        QCOMPARE(m.Platform, uint8_t(101));
        QCOMPARE(m.SceneCount, 0);
        QCOMPARE(m.ServoCount, uint8_t(0));
        // With both counts 0, no slot or scene is touched.
        QCOMPARE(m.ServoSlots[0][0], uint8_t(7)); // beyond the counts: kept
        QCOMPARE(m.Scenes[0].SceneNumber, 7);
    }

    void crosswiseSlots() {
        MOTION_INFO m;
        // A module's values 10 to 15 are stored as 10 11 13 12 15 14: the third and fourth, and
        // the fifth and sixth, change places. The line after the line break is ignored.
        QVERIFY(ReadMotionData(OneByOne + "\nignored:line:", m).ok());
        QCOMPARE(m.ServoSlots[0], (std::array<uint8_t, 6>{10, 11, 13, 12, 15, 14}));
        QCOMPARE(m.Scenes[0].SceneNumber, 1);
        QCOMPARE(m.Scenes[0].Text3, std::string("scene"));
        QCOMPARE(m.Scenes[0].Frames, 10);
        QCOMPARE(m.Scenes[0].Time, 500);
        QCOMPARE(m.Scenes[0].ServoSlots[0], (std::array<uint8_t, 5>{127, 3, 0, 0, 0}));
    }

    void cutShort() {
        // The line ends inside the scene's module data; the last value lacks its ":".
        MOTION_INFO m;
        // Unlike the action reader, a cut line is still Ok. The unclosed 3 is not taken, and the
        // scene's remaining module values become 255.
        QVERIFY(ReadMotionData("1:0:c:a:e:0:n:0:1:1:0:1:0:10:11:12:13:14:15:1:0:s:10:500:9:127:3", m).ok());
        QCOMPARE(m.Scenes[0].ServoSlots[0], (std::array<uint8_t, 5>{127, 255, 255, 255, 255}));
    }

    void conversionError() {
        MOTION_INFO m = marked();
        try {
            // "x" fails to convert. The lead code and the texts before it stay stored, while Text7
            // comes after it and stays empty.
            ReadMotionData("5:0:c:a:e:x:n:0:1:0:0:0:0:", m);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QCOMPARE(kv::fromCp949(e.what()), QString::fromUtf8("\"x\"은(는) 올바른 정수가 아닙니다."));
        }
        QCOMPARE(m.LeadCode, uint8_t(5));
        QCOMPARE(m.Text5, std::string("e"));
        QVERIFY(m.Text7.empty()); // after the failing field

        m = marked();
        QVERIFY_THROWS_EXCEPTION(ConversionError,
                                 ReadMotionData(OneByOne.substr(0, OneByOne.size() - 8) + "2x:0:0:", m));
        QCOMPARE(m.Scenes[0].ServoSlots[0][0], uint8_t(127));
        QCOMPARE(m.Scenes[0].ServoSlots[0][1], uint8_t(7));
    }

    void recordNotCleared() {
        std::string two = "1:0:c:a:e:0:n:0:1:2:0:1:0:1:1:1:1:1:1:"
                          "1:0:s:1:100:0:1:1:1:1:1:"
                          "2:0:s:1:200:0:2:2:2:2:2:";
        MOTION_INFO m;
        QVERIFY(ReadMotionData(two, m).ok());
        // The second read sets SceneCount to 1 but does not clear scene 1, which keeps its 200 ms
        // from the first read.
        QVERIFY(ReadMotionData(OneByOne, m).ok());
        QCOMPARE(m.SceneCount, 1);
        QCOMPARE(m.Scenes[1].Time, 200);
    }

    void refusedOrFailed_data() {
        QTest::addColumn<QString>("content"); // "<missing>", "<dir>" and "<none>" name paths
        QTest::addColumn<int>("status");
        // Module counts over 31 are refused; 31 is the largest count imaged in imageLengths.
        QTest::newRow("32 modules") << "1:0:c:a:e:0:n:0:1:0:0:32:0:" << int(ReadStatus::Refused);
        QTest::newRow("300 modules keeps 44") << "1:0:c:a:e:0:n:0:1:0:0:300:0:" << int(ReadStatus::Refused);
        // Scene counts over 2000 are refused, as are negative counts.
        QTest::newRow("2001 scenes") << "1:0:c:a:e:0:n:0:1:2001:0:1:0:" << int(ReadStatus::Refused);
        QTest::newRow("negative scenes") << "1:0:c:a:e:0:n:0:1:-5:0:1:0:" << int(ReadStatus::Refused);
        // An oversized scene count is refused even when the module field that follows is no
        // number.
        QTest::newRow("scenes over, modules bad")
            << "1:0:c:a:e:0:n:0:1:2001:0:q:0:" << int(ReadStatus::Refused);
        QTest::newRow("header cut short") << "1:0:c:a:e:0:n:0:1:" << int(ReadStatus::Refused);
        QTest::newRow("missing file") << "<missing>" << int(ReadStatus::LoadFailed);
        QTest::newRow("folder") << "<dir>" << int(ReadStatus::LoadFailed);
        QTest::newRow("FIFO") << "<fifo>" << int(ReadStatus::LoadFailed);
        QTest::newRow("link to a device") << "<device>" << int(ReadStatus::LoadFailed);
        QTest::newRow("empty path") << "<none>" << int(ReadStatus::NoPath);
    }
    void refusedOrFailed() {
        QFETCH(QString, content);
        QFETCH(int, status);
        QTemporaryDir dir;
        std::string path = content == "<missing>"    ? dir.filePath("none.kvm").toStdString()
                           : content == "<dir>"      ? dir.path().toStdString()
                           : content == "<none>"     ? std::string()
                           : content.startsWith('<') ? specialFile(dir, content, "x.kvm")
                                                     : writeFile(dir, "a.kvm", content.toStdString());
        MOTION_INFO m = marked();
        ReadResult r = ReadMotionFile(path, m);
        QCOMPARE(int(r.status), status);
        // Each refused row reports CountsExceed, the header cut short included.
        QCOMPARE(int(r.refusal),
                 int(status == int(ReadStatus::Refused) ? Refusal::CountsExceed : Refusal::None));
        QCOMPARE(r.error, status == int(ReadStatus::LoadFailed) ? ENOENT : 0);
        // An empty path is NoPath, the only outcome here that is not a read failure.
        QCOMPARE(r.readFailure(), status != int(ReadStatus::NoPath));
        QVERIFY(m == marked());
    }

    // An empty file is refused with the record as it was; a line after a UTF-8 byte-order mark is read.
    void fileOnDisk() {
        QTemporaryDir dir;
        MOTION_INFO m = marked();
        // An empty file is refused as EmptyFile and leaves the record as it was.
        const ReadResult r = ReadMotionFile(writeFile(dir, "e.kvm", ""), m);
        QCOMPARE(int(r.status), int(ReadStatus::Refused));
        QCOMPARE(int(r.refusal), int(Refusal::EmptyFile));
        QVERIFY(m == marked());
        // The byte-order mark is skipped, CR LF ends the line, and the "9:9:" after it is not
        // read.
        QVERIFY(ReadMotionFile(writeFile(dir, "m.kvm", "\xEF\xBB\xBF" + OneByOne + "\r\n9:9:"), m).ok());
        QCOMPARE(int(m.LeadCode), 1);
        QCOMPARE(m.Scenes[0].Time, 500);
    }

    // A file whose first line is empty is refused as an empty file, and bytes that are no text are not
    // read at all; either way the record stays as it was, read from disk or from bytes.
    void noFirstLine_data() { noFirstLineRows(QByteArray::fromStdString(OneByOne)); }
    void noFirstLine() {
        QFETCH(QByteArray, content);
        QFETCH(bool, empty);
        QTemporaryDir dir;
        const std::string path = writeFile(dir, "x.kvm", content.toStdString());
        for (const bool fromDisk : {true, false}) {
            MOTION_INFO m = marked();
            const ReadResult r =
                fromDisk ? ReadMotionFile(path, m) : ReadMotionData(content.toStdString(), m);
            QCOMPARE(int(r.status), int(empty ? ReadStatus::Refused : ReadStatus::LoadFailed));
            QCOMPARE(int(r.refusal), int(empty ? Refusal::EmptyFile : Refusal::None));
            QCOMPARE(r.error, empty ? 0 : EILSEQ);
            QVERIFY(m == marked());
        }
    }

    // Motion files are read under the size limit of the other files: a larger one is refused at once,
    // however its line ends, and the reader says why.
    void sizeLimit_data() { sizeLimitRows(QByteArray::fromStdString(OneByOne)); }
    void sizeLimit() {
        QFETCH(int, error);
        QTemporaryDir dir;
        if (!placeSizeLimitRow(dir.filePath("big.kvm")))
            return;
        MOTION_INFO m = marked();
        const ReadResult r = ReadMotionFile(dir.filePath("big.kvm").toStdString(), m);
        QCOMPARE(int(r.status), int(error ? ReadStatus::LoadFailed : ReadStatus::Ok));
        QCOMPARE(r.error, error);
        // A refused file leaves the marked 3 scenes; one within the limit reads OneByOne's single
        // scene.
        QCOMPARE(m.SceneCount, error ? 3 : 1);
    }

    void motionImage() {
        MOTION_INFO m;
        QVERIFY(ReadMotionData(OneByOne, m).ok());
        QCOMPARE(hex(MotionImage(m)), QByteArray("FF FF AA 55 AA 55 37 BA 01 01 00 00 00 1A "
                                                 "00 00 00 00 01 00 01 00 01 0A 0B 0C 0D 0E 0F "
                                                 "00 01 00 0A 01 F4 7F 03 00 00 00 82"));
    }

    void actionImage() {
        sActionInfo a(ToolStatementCapacity);
        a.Platform = 1;
        a.StatementCount = 1;
        a.Statements[0].SetParamBlock({0, 0, 0, 0, 0, 1, 5, 0, 0, 0});
        QCOMPARE(hex(ActionImage(a)),
                 QByteArray("FF FF AA 55 AA 55 37 BA 02 01 00 00 00 13 "
                            "00 00 00 00 01 00 01 00 00 00 00 00 00 00 01 05 00 00 00 04"));
        // A statement's number goes out as its low byte, as the readers always gave it.
        a.Statements[0].Number = 300;
        // 300 is 0x12C, so 2C goes out in the statement's place, and the image's last byte changes
        // along with it.
        QCOMPARE(hex(ActionImage(a)),
                 QByteArray("FF FF AA 55 AA 55 37 BA 02 01 00 00 00 13 "
                            "00 00 00 00 01 00 01 00 2C 00 00 00 00 00 01 05 00 00 00 28"));
        a.StatementCount = 0;
        // With no statements the payload length drops to 07. The lead number goes out as 01 02 03
        // 04, most significant byte first.
        a.LeadNumber = 0x01020304;
        QCOMPARE(hex(ActionImage(a)), QByteArray("FF FF AA 55 AA 55 37 BA 02 01 00 00 00 07 "
                                                 "01 02 03 04 01 00 00 05"));
    }

    void imageLengths_data() {
        QTest::addColumn<int>("modules");
        QTest::addColumn<int>("scenes");
        QTest::addColumn<int>("length");
        QTest::newRow("2 modules 1 scene") << 2 << 1 << 37;
        QTest::newRow("capacity") << 31 << 2000 << 322195;
        QTest::newRow("empty") << 0 << 0 << 9;
    }
    void imageLengths() {
        QFETCH(int, modules);
        QFETCH(int, scenes);
        QFETCH(int, length);
        MOTION_INFO m;
        m.ServoCount = uint8_t(modules);
        m.SceneCount = scenes;
        auto image = MotionImage(m);
        QCOMPARE(ImagePayloadLength(image), uint32_t(length));
        // The image is the payload plus 14 bytes before it and 1 after it: for 2 modules and 1
        // scene, 37 + 15 = 52 bytes.
        QCOMPARE(image.size(), size_t(14 + length + 1));
    }

    void recordsBeyondCapacityAreNotImaged() {
        MOTION_INFO m;
        m.ServoCount = 32;
        // Counts beyond what the images allow raise std::out_of_range instead of producing a
        // partial image.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, MotionImage(m));
        m.ServoCount = 1;
        m.SceneCount = -1;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, MotionImage(m));
        sActionInfo a;
        a.StatementCount = 1001;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ActionImage(a));
        // The text writer also refuses 1001 statements.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ActionFileText(a));
        a.StatementCount = 5;
        // The action payload is 7 bytes plus 12 per statement (07 for none, 13 hex = 19 for one),
        // so 5 statements give 7 + 60 = 67.
        QCOMPARE(ImagePayloadLength(ActionImage(a)), 67u);
    }
};

// Runs the test slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMotionFile)
#include "test_motionfile.moc"
