// Parameter blocks from and to the editor's controls, bound codes, item lists, fragments and the
// composed texts of the statement list.
#include "core/codepage.h"
#include "core/errors.h"
#include "core/statementcode.h"

#include <QtTest>
#include <set>

using namespace kv;

using Block = std::array<uint8_t, 10>;
// Lets the ten-byte parameter block and the controls struct travel as QTest data columns.
Q_DECLARE_METATYPE(Block)
Q_DECLARE_METATYPE(kv::StatementControls)

namespace {

// A statement whose only set field is the block, for the loaders and composers that take a whole
// statement.
sStatement withBlock(const Block &b) {
    sStatement st;
    st.SetParamBlock(b);
    return st;
}

// Written as decimal text so a failing QCOMPARE prints every byte, e.g. "1 1 10 0 0 0 0 0 0 0".
QString hex(const Block &b) {
    QStringList parts;
    for (uint8_t v : b)
        parts << QString::number(v);
    return parts.join(' ');
}

// Controls with only the condition page chosen; every other field keeps the struct's defaults.
StatementControls cond(int page) {
    StatementControls c;
    c.PageControl1 = page;
    return c;
}

// kBlank and blanks() spell out the runs of spaces that the composed texts carry.
const QString kBlank = " ";
QString blanks(int n) {
    return QString(n, ' ');
}

} // namespace

class TestStatementCode : public QObject {
    Q_OBJECT
  private slots:
    void accelCodes_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("7") << 7 << 7;
        // Negative values map to 16 plus the value, so -1 gives 15 and -7 gives 9; anything
        // outside -7..7 gives 255.
        QTest::newRow("-1") << -1 << 15;
        QTest::newRow("-7") << -7 << 9;
        QTest::newRow("8") << 8 << 255;
        QTest::newRow("-8") << -8 << 255;
        QTest::newRow("big") << 100000 << 255;
    }
    void accelCodes() {
        QFETCH(int, value);
        QFETCH(int, code);
        QCOMPARE(int(AccelToCode(value)), code);
        // 255 marks no valid code, so only real codes are read back to their value.
        if (code != 255)
            QCOMPARE(CodeToAccel(static_cast<uint8_t>(code)), value);
    }

    void codeToAccelOutside() {
        // Codes 9 to 15 read back as negatives; 8 and codes above 15 come back unchanged.
        QCOMPARE(CodeToAccel(9), -7);
        QCOMPARE(CodeToAccel(8), 8);
        QCOMPARE(CodeToAccel(16), 16);
        QCOMPARE(CodeToAccel(200), 200);
    }

    void encode_data() {
        QTest::addColumn<StatementControls>("controls");
        QTest::addColumn<Block>("block");

        StatementControls c = cond(0);
        // Page 0 means no condition: the combo value set here must not reach the block.
        c.C1P1_Cb = 0; // other pages do not count
        QTest::newRow("nothing") << c << Block{};

        c = cond(1);
        c.C1P1_Cb = 0, c.C1P2_Edit = 10, c.C1P3_Edit = 30;
        // Combo index 0 becomes operator byte 1, the block storing index plus one, and only the
        // lower bound 10 is written because '=' uses one value.
        QTest::newRow("= Distance 10") << c << Block{1, 1, 10, 0, 0, 0, 0, 0, 0, 0};
        c.C1P1_Cb = 2;
        QTest::newRow("Distance <= 30") << c << Block{1, 3, 0, 30, 0, 0, 0, 0, 0, 0};
        c.C1P1_Cb = 3;
        QTest::newRow("10 <= Distance <= 30") << c << Block{1, 4, 10, 30, 0, 0, 0, 0, 0, 0};
        c.C1P1_Cb = -1;
        // An unchosen combo (-1) gives operator 0 but still writes the lower bound.
        QTest::newRow("distance unchosen") << c << Block{1, 0, 10, 0, 0, 0, 0, 0, 0, 0};
        c.C1P1_Cb = 0, c.C1P2_Edit = 99;
        // 99 is held to 50, the distance bound.
        QTest::newRow("distance beyond bound") << c << Block{1, 1, 50, 0, 0, 0, 0, 0, 0, 0};

        c = cond(2);
        c.C2P1_Cb = 3, c.C2P2_Edit = 100, c.C2P3_Edit = 200;
        QTest::newRow("100 <= sound <= 200") << c << Block{2, 4, 100, 200, 0, 0, 0, 0, 0, 0};

        c = cond(3);
        c.C3P1_Cb = 3, c.C3P2_Cb = 1;
        QTest::newRow("sensor 2 off") << c << Block{3, 4, 1, 0, 0, 0, 0, 0, 0, 0};
        c.C3P1_Cb = 0, c.C3P2_Cb = -1;
        // An unchosen on/off list writes 255 into byte 2.
        QTest::newRow("PF1, on/off unchosen") << c << Block{3, 1, 255, 0, 0, 0, 0, 0, 0, 0};

        c = cond(4);
        c.C4P1_Cb = 62, c.C4P2_Cb = 0;
        // Remote keys store index plus one: entry 62 becomes key 63.
        QTest::newRow("remote key 63 on") << c << Block{4, 63, 0, 0, 0, 0, 0, 0, 0, 0};

        c = cond(5);
        c.C5P1_Cb = 3, c.C5P2_Edit = -1, c.C5P3_Edit = 2;
        c.C5P4_Cb = 0, c.C5P5_Edit = 3, c.C5P6_Edit = 4;
        c.C5P7_Cb = 1, c.C5P8_Edit = -5, c.C5P9_Edit = 6;
        // Byte 1 packs each axis's combo index in two bits: X=3, Y=0, Z=1 gives 3 | 0<<2 | 1<<4 =
        // 19. Each axis byte holds the lower code in the low nibble and the upper code in the high
        // one: X lower -1 → 15 and upper 2 give 0x2F = 47; Y and Z carry only their lower codes, 3
        // and -5 → 11.
        QTest::newRow("accel X both, Y off, Z lower") << c << Block{5, 19, 47, 3, 11, 0, 0, 0, 0, 0};
        c.C5P1_Cb = 1, c.C5P4_Cb = 2, c.C5P7_Cb = 3;
        c.C5P5_Edit = 0;
        // X lower only, Y upper only, Z both: 1 | 2<<2 | 3<<4 = 57; Y's upper 4 sits in the high
        // nibble (64), and Z gives 6<<4 | 11 = 0x6B.
        QTest::newRow("accel 57") << c << Block{5, 57, 15, 64, 0x6B, 0, 0, 0, 0, 0};
        c.C5P1_Cb = c.C5P4_Cb = c.C5P7_Cb = -1;
        c.C5P2_Edit = 1, c.C5P5_Edit = -2, c.C5P8_Edit = 3;
        // All combos unchosen pack as 3 for every axis (63), but only the lower codes are written:
        // 1, -2 → 14, 3.
        QTest::newRow("accel unchosen: lower only") << c << Block{5, 63, 1, 14, 3, 0, 0, 0, 0, 0};

        StatementControls e;
        e.PageControl2 = 1, e.E1P1_Cb = 0;
        // The execution kind goes into byte 5; motion index 0 is stored as 1.
        QTest::newRow("motion 1") << e << Block{0, 0, 0, 0, 0, 1, 1, 0, 0, 0};
        e.E1P1_Cb = -1;
        QTest::newRow("motion unchosen") << e << Block{0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        e.PageControl2 = 2, e.E2P1_Cb = 2;
        QTest::newRow("sound 3") << e << Block{0, 0, 0, 0, 0, 2, 3, 0, 0, 0};
        e.PageControl2 = 3, e.E3P1_Edit = 1000;
        // The wait time is split high byte first: 3 × 256 + 232 = 1000.
        QTest::newRow("wait 1000") << e << Block{0, 0, 0, 0, 0, 3, 3, 232, 0, 0};
        e.E3P1_Edit = 65535;
        QTest::newRow("wait max") << e << Block{0, 0, 0, 0, 0, 3, 255, 255, 0, 0};
        e.PageControl2 = 4, e.E4P1_Edit = 5;
        QTest::newRow("jump 5") << e << Block{0, 0, 0, 0, 0, 4, 0, 5, 0, 0};
        e.E4P1_Edit = 5000;
        // Jump targets above 999 are held to 999, i.e. 3 × 256 + 231.
        QTest::newRow("jump beyond bound") << e << Block{0, 0, 0, 0, 0, 4, 3, 231, 0, 0};
    }
    void encode() {
        QFETCH(StatementControls, controls);
        QFETCH(Block, block);
        QCOMPARE(hex(EncodeStatementParams(controls)), hex(block));
    }

    // Encoding into the document touches nothing but the block.
    void encodeIntoDocument() {
        sActionInfo doc;
        doc.StatementCount = 1;
        doc.Statements[0].Name = "n";
        doc.Statements[0].Number = 7;
        doc.Statements[0].Spare = {9, 9};
        StatementControls c;
        // 258 = 1 × 256 + 2, so only bytes 5 to 7 of the block change, while name, number and
        // Spare stay.
        c.PageControl2 = 3, c.E3P1_Edit = 258;
        EncodeStatementParams(doc, 0, c);
        QCOMPARE(doc.Statements[0].Name, std::string("n"));
        QCOMPARE(doc.Statements[0].Number, 7u);
        QCOMPARE(hex(doc.Statements[0].ParamBlock()), hex(Block{0, 0, 0, 0, 0, 3, 1, 2, 0, 0}));
    }

    // Controls -> block -> controls gives the controls of the active pages back.
    void roundTrip_data() {
        QTest::addColumn<StatementControls>("controls");
        StatementControls c = cond(1);
        c.C1P1_Cb = 3, c.C1P2_Edit = 10, c.C1P3_Edit = 30;
        c.PageControl2 = 1, c.E1P1_Cb = 55;
        QTest::newRow("distance, LED") << c;
        c = cond(2);
        c.C2P1_Cb = 1, c.C2P2_Edit = 255;
        // Bound-edit visibility is part of the round trip, so it must match the operator: index 1
        // shows only the lower edit.
        c.C2P2_Visible = true, c.C2P3_Visible = false;
        c.PageControl2 = 2, c.E2P1_Cb = 24;
        QTest::newRow("sound, sound 25") << c;
        c = cond(3);
        c.C3P1_Cb = 5, c.C3P2_Cb = 1;
        c.PageControl2 = 3, c.E3P1_Edit = 65535;
        QTest::newRow("sensor 4, wait") << c;
        c = cond(4);
        c.C4P1_Cb = 21, c.C4P2_Cb = 0;
        c.PageControl2 = 4, c.E4P1_Edit = 999;
        QTest::newRow("remote, jump") << c;
        c = cond(5);
        c.C5P1_Cb = 3, c.C5P2_Edit = -7, c.C5P3_Edit = 7;
        // Y with index 1 shows only its lower edit and Z with index 2 only its upper, matching
        // AxisBoundVisibility, or the loaded struct would differ.
        c.C5P4_Cb = 1, c.C5P5_Edit = -3, c.C5P5_Visible = true, c.C5P6_Visible = false;
        c.C5P7_Cb = 2, c.C5P9_Edit = -1, c.C5P8_Visible = false, c.C5P9_Visible = true;
        QTest::newRow("accel") << c;
    }
    void roundTrip() {
        QFETCH(StatementControls, controls);
        StatementControls loaded;
        LoadStatementParams(withBlock(EncodeStatementParams(controls)), loaded);
        QCOMPARE(loaded, controls);
    }

    void loadRules() {
        StatementControls c;
        // Operator 9 has no combo entry, so C1P1_Cb loads as -1 and the visibility flags are left
        // as they were.
        c.C1P2_Visible = false; // nothing chosen leaves the bound edits as they are
        c.C2P1_Cb = 2;          // other pages keep their values
        LoadStatementParams(withBlock({1, 9, 60, 3, 0, 0, 0, 0, 0, 0}), c);
        QCOMPARE(c.C1P1_Cb, -1);
        // 60 loads as 50, the same bound the encoder holds to, and byte 3 loads into the upper
        // edit.
        QCOMPARE(c.C1P2_Edit, 50);
        QCOMPARE(c.C1P3_Edit, 3);
        QVERIFY(!c.C1P2_Visible);
        QVERIFY(c.C1P3_Visible);
        QCOMPARE(c.C2P1_Cb, 2);

        LoadStatementParams(withBlock({3, 1, 255, 0, 0, 4, 4, 0, 0, 0}), c);
        // Byte 1 is index plus one, so 1 loads as combo 0, and 255 loads as unchosen (-1).
        QCOMPARE(c.C3P1_Cb, 0);
        QCOMPARE(c.C3P2_Cb, -1);
        QCOMPARE(c.PageControl2, 4);
        // Bytes 6 and 7 make 4 × 256 + 0 = 1024, shown as 999.
        QCOMPARE(c.E4P1_Edit, 999); // 1024 shows the upper bound

        // An acceleration statement added with all lists unchosen loads as "both bounds", uppers 0.
        LoadStatementParams(withBlock({5, 63, 1, 14, 8, 0, 0, 0, 0, 0}), c);
        // Mask 63 loads each axis as combo 3 with both edits shown; upper nibbles of 0 load as 0.
        QCOMPARE(c.C5P1_Cb, 3);
        QCOMPARE(c.C5P2_Edit, 1);
        QCOMPARE(c.C5P3_Edit, 0);
        QCOMPARE(c.C5P5_Edit, -2);
        // Byte 4 is 8, outside -7..7, and loads as 7.
        QCOMPARE(c.C5P8_Edit, 7); // code 8 shows the nearest bound
        QVERIFY(c.C5P8_Visible && c.C5P9_Visible);

        LoadStatementParams(withBlock({5, 0, 0, 0, 0, 0, 0, 0, 0, 0}), c);
        // Mask 0 sets every axis to off, which hides both X edits.
        QVERIFY(!c.C5P2_Visible && !c.C5P3_Visible);
    }

    // A kind without a page ends the load with the list-index error, the kind as its number.
    void loadBadKinds() {
        StatementControls c;
        c.PageControl2 = 3;
        try {
            // Kind 7 has no condition page, so the load throws before touching any control; the
            // check after the catch expects the struct unchanged.
            LoadStatementParams(withBlock({7, 0, 0, 0, 0, 1, 1, 0, 0, 0}), c);
            QFAIL("no error");
        } catch (const ListIndexError &e) {
            QCOMPARE(QString(e.what()), QString("List index out of bounds (7)"));
        }
        QCOMPARE(c, [] {
            StatementControls u;
            u.PageControl2 = 3;
            return u;
        }());

        try {
            // The condition kind 3 is valid and loads first; then execution kind 5 throws, so the
            // condition half stays loaded and PageControl2 keeps its earlier 3.
            LoadStatementParams(withBlock({3, 2, 0, 0, 0, 5, 0, 0, 0, 0}), c);
            QFAIL("no error");
        } catch (const ListIndexError &e) {
            QCOMPARE(QString(e.what()), QString("List index out of bounds (5)"));
        }
        QCOMPARE(c.PageControl1, 3); // the condition half is loaded
        QCOMPARE(c.C3P1_Cb, 1);
        QCOMPARE(c.PageControl2, 3);
    }

    void visibilityRules() {
        auto vis = [](BoundVisibility v) {
            // "keep" means unknown: the caller leaves the edits' visibility as it was; otherwise
            // two digits, lower then upper.
            return !v.known ? QString("keep") : QString("%1%2").arg(v.lower).arg(v.upper);
        };
        QCOMPARE(vis(ComparisonBoundVisibility(0)), QString("10"));
        QCOMPARE(vis(ComparisonBoundVisibility(1)), QString("10"));
        QCOMPARE(vis(ComparisonBoundVisibility(2)), QString("01"));
        QCOMPARE(vis(ComparisonBoundVisibility(3)), QString("11"));
        QCOMPARE(vis(ComparisonBoundVisibility(-1)), QString("keep"));
        // An axis set to off (index 0) hides both edits, while comparison index 0 shows the lower
        // one.
        QCOMPARE(vis(AxisBoundVisibility(0)), QString("00"));
        QCOMPARE(vis(AxisBoundVisibility(1)), QString("10"));
        QCOMPARE(vis(AxisBoundVisibility(2)), QString("01"));
        QCOMPARE(vis(AxisBoundVisibility(3)), QString("11"));
        QCOMPARE(vis(AxisBoundVisibility(-1)), QString("keep"));
    }

    void itemLists() {
        // The combo texts are stored in code page 949, so they are decoded before being compared
        // with the UTF-8 '≤'.
        QCOMPARE(fromCp949(DistanceCompareItems()[2]), QString::fromUtf8("   Distance ≤"));
        QCOMPARE(fromCp949(SoundCompareItems()[3]), QString::fromUtf8("≤ Sound Level ≤"));
        QCOMPARE(TouchInputItems().size(), size_t{6});
        QCOMPARE(TouchInputItems()[5], std::string("Sensor Module 4"));
        QCOMPARE(RemoteKeyItems().size(), size_t{63});
        QCOMPARE(RemoteKeyItems()[62], std::string("BTN_SHARP_0"));
        QCOMPARE(fromCp949(AxisItems('Y')[1]), QString::fromUtf8("≤ Y"));
        QCOMPARE(fromCp949(AxisItems('Z')[0]), QString("   -"));
        const auto &m = MotionItems();
        // 42 motions for remote buttons, then 6 DC motor and 8 LED entries: 42 + 6 + 8 = 56.
        QCOMPARE(m.size(), size_t{56});
        QCOMPARE(m[0], std::string("MOTION[1] : BTN_A"));
        QCOMPARE(m[20], std::string("MOTION[21] : BTN_0"));
        QCOMPARE(m[21], std::string("MOTION[22] : BTN_STAR_A"));
        QCOMPARE(m[41], std::string("MOTION[42] : BTN_STAR_0"));
        QCOMPARE(m[42], std::string("DC MOTOR[1] : ROTATION CW"));
        QCOMPARE(m[47], std::string("DC MOTOR[2] : STOP"));
        QCOMPARE(m[48], std::string("LED MODULE[1] : BLUE"));
        QCOMPARE(m[55], std::string("LED MODULE[2] : OFF"));
        QCOMPARE(SoundItems().size(), size_t{25});
        QCOMPARE(SoundItems()[24], std::string("Sound[25]"));
    }

    void fragmentKeys() {
        // Index 0 and index 125 have no key.
        QCOMPARE(StatementFragmentKey(0), std::string_view());
        QCOMPARE(StatementFragmentKey(125), std::string_view());
        const std::pair<int, const char *> known[] = {
            {1, "CON_F_1"},    {8, "CON1_F0_0"},  {13, "CON1_F1_0"}, {22, "CON1_F2_4"}, {23, "CON3_F0_0"},
            {33, "CON3_F1_3"}, {34, "CON4_F0_0"}, {36, "CON4_F2_0"}, {37, "R_BTN_0"},   {100, "R_BTN_63"},
            {101, "P_MO_43"},  {114, "P_MO_56"},  {115, "EXE_F0_0"}, {124, "EXE_F1_4"},
        };
        for (auto [i, key] : known)
            QCOMPARE(StatementFragmentKey(i), std::string_view(key));
        std::set<std::string_view> keys;
        for (int i = 1; i < StatementTextCount; ++i)
            keys.insert(StatementFragmentKey(i));
        // Each index from 1 up to below StatementTextCount yields its own key; 124 distinct keys
        // means none repeats.
        QCOMPARE(keys.size(), size_t{124});
    }

    // Every built-in fragment is held by code page 949 (no character fell back to "?").
    void builtInFragments() {
        const auto &S = BuiltInStatementTexts();
        for (int i = 0; i < StatementTextCount; ++i) {
            QVERIFY2(!S[size_t(i)].empty(), qPrintable(QString::number(i)));
            // A character that code page 949 cannot hold would decode as '?', so each fragment is
            // checked for one.
            QVERIFY2(!fromCp949(S[size_t(i)]).contains('?'), qPrintable(QString::number(i)));
        }
        QCOMPARE(fromCp949(S[40]), QString::fromUtf8("↖"));
        QCOMPARE(fromCp949(S[58]), QString::fromUtf8("0번"));
        QCOMPARE(fromCp949(S[69]), QString::fromUtf8("[*]+☞"));
        QCOMPARE(fromCp949(S[100]), QString::fromUtf8("[#]+0번"));
        QCOMPARE(fromCp949(S[109]), QString::fromUtf8("LED모듈[1]:파랑+빨강"));
        QCOMPARE(fromCp949(BuiltInST2()), QString::fromUtf8("만약"));
        QCOMPARE(fromCp949(BuiltInST5()), QString::fromUtf8("이고"));
    }

    void conditionText_data() {
        QTest::addColumn<Block>("block");
        QTest::addColumn<QString>("text");
        auto B = [](std::initializer_list<int> v) {
            Block b{};
            std::copy(v.begin(), v.end(), b.begin());
            return b;
        };
        const QString dist = QString::fromUtf8("만일 거리가 ");
        // A zero block still yields five spaces, the separators around its empty parts.
        QTest::newRow("empty") << Block{} << blanks(5);
        QTest::newRow("= Distance 10")
            << B({1, 1, 10}) << dist + blanks(3) + QString::fromUtf8("10와(과) 같다면 ");
        QTest::newRow("<= Distance 10")
            << B({1, 2, 10}) << dist + blanks(3) + QString::fromUtf8("10보다 크다면 ");
        QTest::newRow("Distance <= 30")
            << B({1, 3, 0, 30}) << dist + blanks(3) + QString::fromUtf8("30보다 작다면 ");
        QTest::newRow("10 to 30") << B({1, 4, 10, 30})
                                  << dist + blanks(3) + QString::fromUtf8("10과 30 사이라면 ");
        // An unchosen operator swaps the comparison text for the note fragment, with a single
        // space where the three-space gap would be.
        QTest::newRow("distance unchosen")
            << B({1, 0, 10}) << dist + " " + QString::fromUtf8("설정하지 않았다면(주석)") + " ";
        QTest::newRow("sound 100 to 200")
            << B({2, 4, 100, 200})
            << QString::fromUtf8("만일 소리가 ") + blanks(3) + QString::fromUtf8("100과 200 사이라면 ");
        QTest::newRow("PF1 on") << B({3, 1, 0}) << QString::fromUtf8("만일  PF1 버튼이  눌리면");
        QTest::newRow("sensor 2 off")
            << B({3, 4, 1}) << QString::fromUtf8("만일  MZ 센서2가  감지되지 않으면");
        // With on/off unchosen (255) the state fragment is left out and the text ends after the
        // separator.
        QTest::newRow("PF1 unchosen state") << B({3, 1, 255}) << QString::fromUtf8("만일  PF1 버튼이  ");
        QTest::newRow("touch unchosen")
            << B({3, 0, 0}) << QString::fromUtf8("만일  아무런 센서 설정 없다면(주석) ");
        QTest::newRow("remote unchosen")
            << B({4, 0, 0})
            << QString::fromUtf8("만일 리모컨") + blanks(4) + QString::fromUtf8("설정이 없다면(주석)");
        QTest::newRow("BTN_A on") << B({4, 1, 0}) << QString::fromUtf8("만일 리모컨   의 A 버튼이 눌리면");
        QTest::newRow("BTN_STAR_A off")
            << B({4, 22, 1}) << QString::fromUtf8("만일 리모컨   의 [*]+A 버튼이 눌리지 않으면");
        // Mask 19 as in the encoder: X with both bounds, Y off adding only blanks, Z lower only,
        // showing -5 from code 11.
        QTest::newRow("accel 19") << B({5, 19, 47, 3, 11})
                                  << QString::fromUtf8("만약 -1 ≤ X ≤ 2") + blanks(4) +
                                         QString::fromUtf8("-5 ≤ Z");
        // Axes in use are joined by BuiltInST5.
        QTest::newRow("accel 57") << B({5, 57, 15, 64, 0x6B})
                                  << QString::fromUtf8("만약 -1 ≤ X  이고 Y ≤ 4  이고 -5 ≤ Z ≤ 6");
        QTest::newRow("accel X and Z only")
            << B({5, 1 | (1 << 4), 1, 0, 2}) << QString::fromUtf8("만약 1 ≤ X    2 ≤ Z");
        QTest::newRow("accel none") << B({5, 0}) << QString::fromUtf8("만약") + blanks(4);
        // Kinds without a condition page compose at most a fragment followed by two blanks.
        QTest::newRow("kind 7") << B({7}) << QString::fromUtf8("만일 Z축이 ") + blanks(2);
        QTest::newRow("kind 200") << B({200}) << blanks(2);
    }
    void conditionText() {
        QFETCH(Block, block);
        QFETCH(QString, text);
        // The built-in fragments and the two joining words; languageFragments builds these from
        // its own texts instead.
        StatementWords w{BuiltInStatementTexts(), BuiltInST2(), BuiltInST5()};
        QCOMPARE(fromCp949(ComposeConditionText(withBlock(block), w)), text);
    }

    void executionText_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("e1");
        QTest::addColumn<int>("e2");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0 << 0 << 0 << QString::fromUtf8("아무것도 하지 않음 ");
        QTest::newRow("motion 1") << 1 << 1 << 0 << QString::fromUtf8(" A 모션 실행");
        QTest::newRow("motion 22") << 1 << 22 << 0 << QString::fromUtf8(" [*]+A 모션 실행");
        // Motion 43 is the first DC motor entry, matching MotionItems index 42.
        QTest::newRow("motion 43") << 1 << 43 << 0 << QString::fromUtf8(" DC모터[1]:정회전 모션 실행");
        QTest::newRow("motion 56") << 1 << 56 << 0 << QString::fromUtf8(" LED모듈[2]:모두 끔 모션 실행");
        // A motion number past the last fragment composes an empty name, leaving the surrounding
        // spaces.
        QTest::newRow("motion 67 past the fragments") << 1 << 67 << 0 << QString::fromUtf8("  모션 실행");
        QTest::newRow("motion unchosen") << 1 << 0 << 0 << QString::fromUtf8(" 아무것도 하지 않음");
        QTest::newRow("sound 3") << 2 << 3 << 0 << QString::fromUtf8("사운드[3] 출력");
        QTest::newRow("sound unchosen") << 2 << 0 << 0 << QString::fromUtf8(" 아무것도 하지 않음");
        // Bytes 6 and 7 are the wait's high and low byte: 3 × 256 + 232 = 1000.
        QTest::newRow("wait 1000") << 3 << 3 << 232 << QString::fromUtf8(" 1000msec 대기");
        QTest::newRow("jump 5") << 4 << 0 << 5 << QString::fromUtf8("인덱스 5번으로 이동");
        // Kind 5 composes one blank, while kind 10 composes nothing at all.
        QTest::newRow("kind 5") << 5 << 0 << 0 << kBlank;
        QTest::newRow("kind 10") << 10 << 0 << 0 << QString();
    }
    void executionText() {
        QFETCH(int, kind);
        QFETCH(int, e1);
        QFETCH(int, e2);
        QFETCH(QString, text);
        StatementWords w{BuiltInStatementTexts(), BuiltInST2(), BuiltInST5()};
        QCOMPARE(fromCp949(ComposeExecutionText(
                     withBlock({0, 0, 0, 0, 0, uint8_t(kind), uint8_t(e1), uint8_t(e2), 0, 0}), w)),
                 text);
    }

    // With a language file: fragment 0 and missing keys are empty and add nothing but the blanks;
    // "(null)" inside a fragment disappears.
    void languageFragments() {
        StatementFragments S; // all empty
        // "(null)" inside a fragment is dropped, so "IF(null) " composes as "IF ".
        S[3] = "IF(null) ";
        S[24] = "PF1 ";
        StatementWords w{S, "", ""};
        // Fragment 0 is empty here, so only four separator spaces remain, one fewer than with the
        // built-in texts.
        QCOMPARE(ComposeConditionText(withBlock({}), w), std::string(4, ' '));
        QCOMPARE(ComposeConditionText(withBlock({3, 1, 0}), w), std::string("IF  PF1  "));
        // ST2 and ST5 are empty, so the accel text holds only X's lower bound 2 and its fragment,
        // set in blanks.
        QCOMPARE(ComposeConditionText(withBlock({5, 1, 2}), w), " 2 " + cp949FromUtf8("≤ X") + "    ");
        // Wait 7 with empty fragments composes just the number.
        QCOMPARE(ComposeExecutionText(withBlock({0, 0, 0, 0, 0, 3, 0, 7, 0, 0}), w), std::string("7"));
    }

    void rowTexts() {
        sStatement st;
        st.Number = 42;
        // A name of exactly "(null)" shows as empty, while a description that merely contains it
        // is shown unchanged.
        st.Name = "(null)";
        st.Description = "(null)x";
        StatementWords w{BuiltInStatementTexts(), BuiltInST2(), BuiltInST5()};
        // The first column shows the row index 2, not the statement's Number 42.
        auto row = StatementRowTexts(2, st, w);
        QCOMPARE(row[0], std::string("2"));
        QCOMPARE(row[1], std::string());
        QCOMPARE(row[2], std::string(5, ' '));
        QCOMPARE(fromCp949(row[3]), QString::fromUtf8("아무것도 하지 않음 "));
        QCOMPARE(row[4], std::string("(null)x"));
    }
};

QTEST_APPLESS_MAIN(TestStatementCode)
#include "test_statementcode.moc"
