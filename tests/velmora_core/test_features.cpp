// Platform feature rows, their lookup and the tabs a read leaves visible.
#include "core/features.h"

#include <QtTest>

using namespace kv;

namespace {

// Reads exactly f.size() characters, so the string must be at least that long; any character but
// '1' gives 0.
FeatureFlags flags(const char *bits) {
    FeatureFlags f{};
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = bits[i] == '1' ? 1 : 0;
    return f;
}

// Prints the flags as 0/1 characters in order, or "none" when the lookup found no row, so the
// expectations can be written as strings.
QString show(const std::optional<FeatureFlags> &f) {
    if (!f)
        return "none";
    QString s;
    for (uint8_t b : *f)
        s += QChar(b ? '1' : '0');
    return s;
}

} // namespace

class TestFeatures : public QObject {
    Q_OBJECT
  private slots:
    void lookup_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // Code 0 gives no flags even though the table holds a row the lookup does not reach.
        QTest::newRow("0 has a row the lookup skips") << 0 << "none";
        QTest::newRow("1") << 1 << "1110110";
        QTest::newRow("3") << 3 << "1110110";
        QTest::newRow("4") << 4 << "1111111";
        QTest::newRow("5 no row") << 5 << "none";
        QTest::newRow("6 no row") << 6 << "none";
        QTest::newRow("7 no row") << 7 << "none";
        QTest::newRow("8") << 8 << "1110110";
        QTest::newRow("9 not a platform") << 9 << "none";
        QTest::newRow("101") << 101 << "1111011";
        QTest::newRow("110") << 110 << "1111011";
        // Code 111 differs from its neighbours 110 and 112 by clearing the second-to-last flag.
        QTest::newRow("111 no motion") << 111 << "1111001";
        QTest::newRow("112") << 112 << "1111011";
        QTest::newRow("144") << 144 << "1111011";
        QTest::newRow("145 not a platform") << 145 << "none";
        QTest::newRow("150") << 150 << "1111011";
        QTest::newRow("162 last row") << 162 << "1111011";
        QTest::newRow("255") << 255 << "none";
    }
    void lookup() {
        QFETCH(int, code);
        QFETCH(QString, expected);
        // The int code is cut to uint8_t, so 255 is the top of the range.
        QCOMPARE(show(PlatformFeatureFlags(static_cast<uint8_t>(code))), expected);
    }

    void table() {
        // 48 rows, the first all ones and the last 1111011; every entry must be exactly 0 or 1,
        // not just nonzero.
        QCOMPARE(PlatformFeatures.size(), size_t{48});
        QCOMPARE(PlatformFeatures[0], flags("1111111"));
        QCOMPARE(PlatformFeatures[47], flags("1111011"));
        for (const auto &row : PlatformFeatures)
            for (uint8_t b : row)
                QVERIFY(b <= 1);
    }

    // Codes without flags restrict nothing; codes with flags give their row.
    void fallback() {
        // Codes with no row, 200 beyond the table included, fall back to every feature on rather
        // than to none.
        for (int code : {0, 5, 6, 7, 9, 200})
            QCOMPARE(FeatureFlagsForPlatform(static_cast<uint8_t>(code)), AllFeatures);
        QCOMPARE(FeatureFlagsForPlatform(8), flags("1110110"));
    }

    // The tabs after a read: the platform's row plus the kinds the statements use.
    void afterRead_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QList<int>>("condKinds");
        QTest::addColumn<QList<int>>("execKinds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("platform 1, own kinds")
            << 1 << QList<int>{0, 1, 2, 3, 5} << QList<int>{0, 1, 3, 4} << "1110110";
        // Condition kind 4 turns on the fourth flag that platform 1 hides: 1110110 becomes
        // 1111110.
        QTest::newRow("platform 1, remote key") << 1 << QList<int>{4} << QList<int>{} << "1111110";
        // Execution kind 2 turns on the last flag: 1110110 becomes 1110111.
        QTest::newRow("platform 1, sound out") << 1 << QList<int>{} << QList<int>{2} << "1110111";
        QTest::newRow("111 hides accel and motion") << 111 << QList<int>{} << QList<int>{} << "1111001";
        // On platform 111, execution kind 1 restores the sixth flag: 1111001 becomes 1111011,
        // while the fifth stays hidden.
        QTest::newRow("111, motion used") << 111 << QList<int>{} << QList<int>{1} << "1111011";
        QTest::newRow("unknown kinds change nothing")
            << 8 << QList<int>{6, 255} << QList<int>{3, 4, 5, 0} << "1110110";
    }
    void afterRead() {
        QFETCH(int, platform);
        QFETCH(QList<int>, condKinds);
        QFETCH(QList<int>, execKinds);
        QFETCH(QString, expected);
        // Starts from the platform's row, or from all features, and only adds: in every row below,
        // a Show call turns a flag on and none turns one off.
        FeatureFlags visible = FeatureFlagsForPlatform(static_cast<uint8_t>(platform));
        for (int k : condKinds)
            ShowCondKind(visible, static_cast<uint8_t>(k));
        for (int k : execKinds)
            ShowExecKind(visible, static_cast<uint8_t>(k));
        QCOMPARE(show(visible), expected);
    }
};

QTEST_APPLESS_MAIN(TestFeatures)
#include "test_features.moc"
