// Platform table, platform names and remote-control keys.
#include "core/platform.h"
#include "core/remotekeys.h"

#include <QtTest>
#include <map>

using namespace kv;

// Registers the two enums as meta-types so they can be test-data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(kv::PlatformProgram)
Q_DECLARE_METATYPE(kv::RemoteKey)

namespace {

// A language text table as the program holds it: key -> code page 949 bytes.
using Texts = std::map<std::string, std::string, std::less<>>;

// Copies the program's built-in completion pairs into a map; a key listed twice keeps its last
// text.
Texts builtIn(PlatformProgram program) {
    Texts t;
    for (auto &[key, text] : PlatformBuiltInCompletions(program))
        t[key] = text;
    return t;
}

// Returns a lookup yielding the text for a key, or an empty string when the key is absent. It
// holds t by reference, so the map must outlive every call. The temporary maps passed below last
// until the end of the full expression that builds the names.
PlatformTextLookup lookup(const Texts &t) {
    return [&t](std::string_view key) {
        auto it = t.find(key);
        return it == t.end() ? std::string() : it->second;
    };
}

// The built-in texts end in these bytes (see keySets), and names are compared as raw bytes, so no
// code-page conversion is involved.
const std::string kChapter = "\xC0\xE5"; // "장" in code page 949

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
  private slots:
    void index_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        // The list holds 51 codes: 0 to 8 at indexes 0 to 8, 101 at 9, 110 to 144 at 10 to 44, 150
        // at 45 and 160 to 162 at 48 to 50. Any code not listed yields 51, one past the end.
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("4") << 4 << 4 << 4;
        // Codes 5 and 7 have an index but no row. Code 8 is index 8 but row 5, and from there on
        // each row sits 3 below its index (162: index 50, row 47).
        QTest::newRow("5 no row") << 5 << 5 << -1;
        QTest::newRow("7 no row") << 7 << 7 << -1;
        QTest::newRow("8") << 8 << 8 << 5;
        QTest::newRow("101") << 101 << 9 << 6;
        QTest::newRow("110") << 110 << 10 << 7;
        QTest::newRow("144") << 144 << 44 << 41;
        QTest::newRow("150") << 150 << 45 << 42;
        QTest::newRow("160") << 160 << 48 << 45;
        QTest::newRow("162") << 162 << 50 << 47;
        QTest::newRow("9 absent") << 9 << 51 << -1;
        QTest::newRow("100 absent") << 100 << 51 << -1;
        QTest::newRow("102 absent") << 102 << 51 << -1;
        QTest::newRow("145 absent") << 145 << 51 << -1;
        QTest::newRow("153 absent") << 153 << 51 << -1;
        QTest::newRow("163 absent") << 163 << 51 << -1;
        QTest::newRow("255 absent") << 255 << 51 << -1;
    }
    void index() {
        QFETCH(int, code);
        QFETCH(int, index);
        QFETCH(int, row);
        QCOMPARE(PlatformIndex(uint8_t(code)), index);
        QCOMPARE(PlatformRow(uint8_t(code)), row);
        // Only indexes inside the list map back to a code, so the out-of-range 51 is skipped.
        if (index < PlatformCount)
            QCOMPARE(int(PlatformCodeAt(index)), code);
    }

    // Every code of the list is found at its own index and the list holds no code twice.
    void indexRoundTrip() {
        for (int i = 0; i < PlatformCount; ++i)
            QCOMPARE(PlatformIndex(PlatformCodes[size_t(i)]), i);
        for (int r = 0; r < PlatformRowCount; ++r)
            QCOMPARE(PlatformRow(PlatformRowCodes[size_t(r)]), r);
    }

    void servoIds_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("present");
        QList<int> all, upTo16;
        for (int i = 0; i <= 30; ++i)
            all << i;
        for (int i = 0; i <= 16; ++i)
            upTo16 << i;
        // A code can be listed yet have no servos (0, 111). A code without a row (5) or missing
        // from the list (9) also reports none. Ids run from 0 to 30.
        QTest::newRow("0 none") << 0 << QList<int>{};
        QTest::newRow("1") << 1 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("4 all") << 4 << all;
        QTest::newRow("5 no row") << 5 << QList<int>{};
        QTest::newRow("8 seventeen") << 8 << upTo16;
        QTest::newRow("111 none") << 111 << QList<int>{};
        QTest::newRow("112") << 112 << QList<int>{29};
        QTest::newRow("122") << 122 << QList<int>{0, 29};
        QTest::newRow("129") << 129 << QList<int>{0, 1, 29, 30};
        QTest::newRow("138") << 138 << QList<int>{0, 1, 2, 29, 30};
        QTest::newRow("140") << 140 << QList<int>{0, 1, 2, 3, 6};
        QTest::newRow("151") << 151 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("160") << 160 << QList<int>{0, 3, 6, 7, 8, 9, 10};
        QTest::newRow("162") << 162 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("absent 9") << 9 << QList<int>{};
    }
    void servoIds() {
        QFETCH(int, code);
        QFETCH(QList<int>, present);
        QList<int> got;
        for (int id = 0; id < PlatformServoIdCount; ++id)
            if (PlatformHasServo(uint8_t(code), id))
                got << id;
        QCOMPARE(got, present);
        // Ids 31 and -1 fall outside the id range and must report false for each code tried.
        QCOMPARE(int(PlatformHasServo(uint8_t(code), 31)), 0);
        QCOMPARE(int(PlatformHasServo(uint8_t(code), -1)), 0);
    }

    void builtInNames_data() {
        QTest::addColumn<PlatformProgram>("program");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("name");
        const QByteArray ch = QByteArray::fromStdString(kChapter);
        // Both programs give the same name at these indexes. A completed name is a prefix with two
        // blanks followed by the looked-up text.
        for (auto p : {PlatformProgram::Kvdesk, PlatformProgram::Velmora}) {
            const char *tag = p == PlatformProgram::Kvdesk ? "kvdesk" : "velmora";
            QTest::addRow("%s 0", tag) << p << 0 << QByteArray("None");
            QTest::addRow("%s 7", tag) << p << 7 << QByteArray("Morrick KANI");
            QTest::addRow("%s 9", tag) << p << 9 << QByteArray("MZ-PAVO");
            QTest::addRow("%s 10", tag) << p << 10 << "MZ-110  1" + ch;
            QTest::addRow("%s 13", tag) << p << 13 << "MZ-110  5" + ch;
            QTest::addRow("%s 29", tag) << p << 29 << "MZ-120  12" + ch;
            QTest::addRow("%s 36", tag) << p << 36 << "MZ-130  9" + ch;
            QTest::addRow("%s 44", tag) << p << 44 << "MZ-140  10~11" + ch;
            QTest::addRow("%s 45", tag) << p << 45 << "MZ-150  1~3" + ch;
        }
        // From index 48 the two programs differ: the same index gets 1~3 from Kvdesk's table but
        // 1~4 from Velmora's.
        QTest::newRow("kvdesk 48") << PlatformProgram::Kvdesk << 48 << "MZ-160  1~3" + ch;
        QTest::newRow("kvdesk 50") << PlatformProgram::Kvdesk << 50 << "MZ-160  9~11" + ch;
        QTest::newRow("velmora 48") << PlatformProgram::Velmora << 48 << "MZ-160  1~4" + ch;
        QTest::newRow("velmora 50") << PlatformProgram::Velmora << 50 << "MZ-160  9~12" + ch;
    }
    void builtInNames() {
        QFETCH(PlatformProgram, program);
        QFETCH(int, index);
        QFETCH(QByteArray, name);
        const Texts texts = builtIn(program);
        const auto names = BuildPlatformNames(program, lookup(texts));
        QCOMPARE(QByteArray::fromStdString(names[size_t(index)]), name);
    }

    // Each program completes with its own keys; a text is used as it is, with nothing between.
    void completionKeys_data() {
        QTest::addColumn<PlatformProgram>("program");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("name");
        // Kvdesk uses T204 at both 13 and 23, and T224 at both 47 and 50, so one text can serve
        // several indexes.
        QTest::newRow("kvdesk 13") << PlatformProgram::Kvdesk << 13 << QByteArray("MZ-110  T204");
        QTest::newRow("velmora 13") << PlatformProgram::Velmora << 13 << QByteArray("MZ-110  T87");
        QTest::newRow("kvdesk 23") << PlatformProgram::Kvdesk << 23 << QByteArray("MZ-120  T204");
        QTest::newRow("kvdesk 40") << PlatformProgram::Kvdesk << 40 << QByteArray("MZ-140  T217");
        QTest::newRow("velmora 40") << PlatformProgram::Velmora << 40 << QByteArray("MZ-140  T100");
        QTest::newRow("kvdesk 47") << PlatformProgram::Kvdesk << 47 << QByteArray("MZ-150  T224");
        QTest::newRow("kvdesk 50") << PlatformProgram::Kvdesk << 50 << QByteArray("MZ-160  T224");
        QTest::newRow("velmora 47") << PlatformProgram::Velmora << 47 << QByteArray("MZ-150  T107");
        QTest::newRow("velmora 50") << PlatformProgram::Velmora << 50 << QByteArray("MZ-160  T110");
        QTest::newRow("fixed only") << PlatformProgram::Velmora << 8 << QByteArray("Alvane PAVO17");
    }
    void completionKeys() {
        QFETCH(PlatformProgram, program);
        QFETCH(int, index);
        QFETCH(QByteArray, name);
        // An identity lookup returns the key itself, so each name shows which key its index uses.
        // Index 8 comes out without any key because it takes no completion.
        const auto names = BuildPlatformNames(program, [](std::string_view key) { return std::string(key); });
        QCOMPARE(QByteArray::fromStdString(names[size_t(index)]), name);
    }

    void keySets() {
        const auto kv = PlatformBuiltInCompletions(PlatformProgram::Kvdesk);
        const auto vm = PlatformBuiltInCompletions(PlatformProgram::Velmora);
        // Kvdesk has 18 completion pairs and Velmora 21. Velmora's last text, 9~12, is the one its
        // index 50 shows.
        QCOMPARE(kv.size(), size_t(18));
        QCOMPARE(vm.size(), size_t(21));
        QCOMPARE(kv.front().first, std::string("T200"));
        QCOMPARE(kv.front().second, "1" + kChapter);
        QCOMPARE(kv.back().first, std::string("T224"));
        QCOMPARE(vm.front().first, std::string("T83"));
        QCOMPARE(vm.back().first, std::string("T110"));
        QCOMPARE(vm.back().second, "9~12" + kChapter);
    }

    // A language file without a key leaves the prefix alone, its two blanks included.
    void missingKey() {
        Texts texts = builtIn(PlatformProgram::Kvdesk);
        texts.erase("T204");
        const auto names = BuildPlatformNames(PlatformProgram::Kvdesk, lookup(texts));
        // Only the name whose key was removed falls back to its prefix; index 12 keeps its text.
        QCOMPARE(names[13], std::string("MZ-110  "));
        QCOMPARE(names[12], "MZ-110  3" + kChapter);
        // With an empty table every completed name is its prefix alone, while a name such as index
        // 9 is unchanged.
        const auto bare = BuildPlatformNames(PlatformProgram::Velmora, lookup(Texts{}));
        QCOMPARE(bare[50], std::string("MZ-160  "));
        QCOMPARE(bare[9], std::string("MZ-PAVO"));
    }

    void nameAt() {
        const auto names =
            BuildPlatformNames(PlatformProgram::Kvdesk, lookup(builtIn(PlatformProgram::Kvdesk)));
        // Code 101 sits at index 9. Code 9 gives index 51, past the end, and both that and -1
        // yield an empty name.
        QCOMPARE(PlatformNameAt(names, PlatformIndex(101)), std::string("MZ-PAVO"));
        QCOMPARE(PlatformNameAt(names, PlatformIndex(9)), std::string());
        QCOMPARE(PlatformNameAt(names, -1), std::string());
    }

    void remoteCodes_data() {
        QTest::addColumn<kv::RemoteKey>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // The rows fit code = 21 × shift + the unshifted code, with A at 1 and 0 at 21. So *A is
        // 21+1 = 22 and #0 is 42+21 = 63, the highest code.
        QTest::newRow("A") << RemoteKey::A << 0 << 1 << "BTN_A";
        QTest::newRow("U") << RemoteKey::U << 0 << 4 << "BTN_U";
        QTest::newRow("C") << RemoteKey::C << 0 << 7 << "BTN_C";
        QTest::newRow("RA") << RemoteKey::RA << 0 << 11 << "BTN_RA";
        QTest::newRow("1") << RemoteKey::Digit1 << 0 << 12 << "BTN_1";
        QTest::newRow("9") << RemoteKey::Digit9 << 0 << 20 << "BTN_9";
        QTest::newRow("0") << RemoteKey::Digit0 << 0 << 21 << "BTN_0";
        QTest::newRow("*A") << RemoteKey::A << 1 << 22 << "BTN_STAR_A";
        QTest::newRow("*LA") << RemoteKey::LA << 1 << 30 << "BTN_STAR_LA";
        QTest::newRow("*0") << RemoteKey::Digit0 << 1 << 42 << "BTN_STAR_0";
        QTest::newRow("#A") << RemoteKey::A << 2 << 43 << "BTN_SHARP_A";
        QTest::newRow("#RR") << RemoteKey::RR << 2 << 47 << "BTN_SHARP_RR";
        QTest::newRow("#0") << RemoteKey::Digit0 << 2 << 63 << "BTN_SHARP_0";
    }
    void remoteCodes() {
        QFETCH(kv::RemoteKey, key);
        QFETCH(int, shift);
        QFETCH(int, code);
        QFETCH(QString, name);
        // Each row must round-trip: key and shift to code, code to name, and name back to the same
        // code.
        QCOMPARE(int(RemoteKeyCode(key, shift)), code);
        QCOMPARE(QString::fromLatin1(RemoteKeyName(code)), name);
        QCOMPARE(RemoteKeyCodeOfName(name.toStdString()), code);
    }

    // Every name is "BTN_", the modifier's word and the key's caption, so list and buttons agree.
    void remoteNamesFollowLabels() {
        const char *words[] = {"", "STAR_", "SHARP_"};
        for (int shift = 0; shift < 3; ++shift)
            for (int k = 1; k <= RemoteKeyCount; ++k) {
                // RemoteKeyLabels is indexed from zero while keys start at 1, hence k - 1. The
                // empty word for shift 0 gives plain names such as BTN_A.
                const std::string expected =
                    std::string("BTN_") + words[shift] + std::string(RemoteKeyLabels[size_t(k - 1)]);
                QCOMPARE(std::string(RemoteKeyName(RemoteKeyCode(RemoteKey(k), shift))), expected);
            }
    }

    void remoteNameEdges() {
        // 0 and 64 lie just outside the codes 1 to 63 and have no name. Name lookup is
        // case-sensitive, and an unknown or empty name gives 0.
        QVERIFY(RemoteKeyName(0).empty());
        QVERIFY(RemoteKeyName(64).empty());
        QCOMPARE(RemoteKeyCodeOfName("btn_a"), 0);
        QCOMPARE(RemoteKeyCodeOfName(""), 0);
    }

    void shiftAfter_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("next");
        // Pressing * or # with no shift active selects that shift. Pressing either while a shift
        // is active clears it to none rather than switching.
        QTest::newRow("none *") << 0 << 1 << 1;
        QTest::newRow("none #") << 0 << 2 << 2;
        QTest::newRow("* *") << 1 << 1 << 0;
        QTest::newRow("* #") << 1 << 2 << 0;
        QTest::newRow("# *") << 2 << 1 << 0;
        QTest::newRow("# #") << 2 << 2 << 0;
    }
    void shiftAfter() {
        QFETCH(int, state);
        QFETCH(int, pressed);
        QFETCH(int, next);
        QCOMPARE(RemoconShiftAfter(state, pressed), next);
    }
};

// Runs without a Qt application object, since these checks use no event loop or signals.
QTEST_APPLESS_MAIN(TestPlatform)
#include "test_platform.moc"
