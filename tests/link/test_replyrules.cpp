// The reply rules of both programs on raw received bytes: no port, no event loop, no time limit.
// The end-to-end runs through the fake controller are in test_protocol.
#include "hexbytes.h"
#include "link/replyrules.h"

#include <QStringList>
#include <QtTest>

using namespace kv;

namespace {

// Spaced hex text of a byte span, in the same form as the expected columns.
QByteArray spaced(std::span<const uint8_t> bytes) {
    return toHex({bytes.begin(), bytes.end()});
}

// One line per effect, in the order the link applies them.
QString describe(const ReplyEffect &e) {
    // The parts are joined with ", ", so an effect with nothing set describes as an empty string,
    // matching rows whose effects are "".
    QStringList out;
    if (!e.copyBack.empty())
        out << "copy " + spaced(e.copyBack);
    if (!e.storeZeroPoints.empty())
        out << "store zp " + spaced(e.storeZeroPoints);
    if (!e.showZeroPoints.empty())
        out << "show zp " + spaced(e.showZeroPoints) + (e.zeroPointsMoveUpDowns ? " ud" : "");
    // The status is printed as error code, platform and, after '#', the platformIndex the link
    // hands to the display.
    if (e.status)
        out << QString("status %1 %2 #%3")
                   .arg(e.status->errorCode)
                   .arg(e.status->platform)
                   .arg(e.status->platformIndex);
    if (e.memory) {
        // slot is a pointer to a ControllerState member. It is named by comparing it with each
        // memory field, and "?" marks any other.
        const auto s = e.memory->slot;
        const char *name = s == &ControllerState::MotionFreeMem   ? "MotionFreeMem"
                           : s == &ControllerState::ActionFreeMem ? "ActionFreeMem"
                           : s == &ControllerState::MotionMemSize ? "MotionMemSize"
                           : s == &ControllerState::ActionMemSize ? "ActionMemSize"
                                                                  : "?";
        out << QString("%1 %2").arg(name).arg(e.memory->value);
    }
    return out.join(", ");
}

QString verdictName(ReplyVerdict v) {
    // Any verdict that is neither Accept nor Refuse prints as "wait".
    return v == ReplyVerdict::Accept ? "accept" : v == ReplyVerdict::Refuse ? "refuse" : "wait";
}

// n bytes counting up from 0, as spaced hex.
QByteArray counting(int n) {
    // counting(33) gives 00 through 20.
    std::vector<uint8_t> b(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        b[size_t(i)] = uint8_t(i);
    return toHex(b);
}

} // namespace

// Tests the pure rule functions directly with byte buffers, so the rows can cover partial and
// malformed input exactly.
class TestReplyRules : public QObject {
    Q_OBJECT
  private slots:
    void rules_data();
    void rules();
    void clearedBeforeSending_data();
    void clearedBeforeSending();
};

void TestReplyRules::rules_data() {
    QTest::addColumn<bool>("editor"); // the action editor's rules, else the controller tool's
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("buffer"); // the caller's buffer as sent
    QTest::addColumn<QByteArray>("rx");     // bytes received since
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("effects");
    const QByteArray H = "FF FF AA 55 AA 55 37 BA ";
    auto tool = [](const char *name, int c, const QByteArray &buf, const QByteArray &rx, const char *verdict,
                   const QString &effects) {
        QTest::newRow(name) << false << c << buf << rx << QString(verdict) << effects;
    };
    auto editor = [](const char *name, int c, const QByteArray &buf, const QByteArray &rx,
                     const char *verdict, const QString &effects) {
        QTest::newRow(name) << true << c << buf << rx << QString(verdict) << effects;
    };

    // The common test.
    tool("18 version", 18, "01 00", H + "12 01 00 00 00 02 0C 05 09", "accept", "copy 0C 05");
    tool("18 nothing yet", 18, "01 00", "", "wait", "");
    tool("18 header only", 18, "01 00", H + "12 01 00 00", "wait", "");
    tool("18 checksum not in yet", 18, "01 00", H + "12 01 00 00 00 02 0C 05", "wait", "");
    tool("18 reply to 17", 18, "01 00", H + "11 01 00 00 00 02 0C 05 09", "wait", "");
    // A damaged header byte means "no reply yet", not a refusal.
    tool("18 first byte not FF", 18, "01 00", "FE FF AA 55 AA 55 37 BA 12 01 00 00 00 02 0C 05 09", "wait",
         "");
    tool("18 second byte not FF", 18, "01 00", "FF FE AA 55 AA 55 37 BA 12 01 00 00 00 02 0C 05 09", "wait",
         "");
    tool("18 byte 7 not BA", 18, "01 00", "FF FF AA 55 AA 55 37 BB 12 01 00 00 00 02 0C 05 09", "wait", "");
    // The frame must begin at the first received byte. A leading stray byte leaves the rule
    // waiting.
    tool("18 stray byte first", 18, "01 00", "00 " + H + "12 01 00 00 00 02 0C 05 09", "wait", "");
    // Bytes between the checked header bytes, the parameter byte and the checksum are not
    // compared.
    tool("18 loose header, parameter, checksum", 18, "01 00",
         "FF FF 00 00 00 00 00 BA 12 77 00 00 00 02 0C 05 00", "accept", "copy 0C 05");
    // Bytes after a complete frame are ignored.
    tool("18 bytes after the frame", 18, "01 00", H + "12 01 00 00 00 02 0C 05 09 AA BB", "accept",
         "copy 0C 05");
    tool("huge length", 10, "00", H + "0A 01 FF FF FF FF 00", "wait", "");

    // The controller tool's rule per command.
    tool("10 any length", 10, "00 00 00", H + "0A 01 00 00 00 03 01 02 03 00", "accept", "copy 01 02 03");
    tool("10 cut to buffer", 10, "00 00", H + "0A 01 00 00 00 03 01 02 03 00", "accept", "copy 01 02");
    // A zero-length reply is accepted with nothing to copy.
    tool("10 empty", 10, "00", H + "0A 01 00 00 00 00 00", "accept", "");
    tool("11 zero points", 11, "01 00 00", H + "0B 01 00 00 00 03 7F 80 81 7E", "accept",
         "copy 7F 80 81, store zp 7F 80 81, show zp 7F 80 81 ud");
    // The buffer is 01 followed by 01..1E, 31 bytes. The reply declares 0x21, which is 33 bytes,
    // 00..20, but copying and storing both stop at 31, the buffer's size and the size of the
    // state's zero-point array.
    tool("11 past ID 30", 11, "01 " + counting(31).mid(3), H + "0B 01 00 00 00 21 " + counting(33) + " 20",
         "accept",
         "copy " + counting(31) + ", store zp " + counting(31) + ", show zp " + counting(31) + " ud");
    tool("12 serial", 12, "01 00 00 00 00 00 00 00 00 00 00 00 00",
         H + "0C 01 00 00 00 0D 4B 56 43 32 30 32 34 41 30 30 30 31 37 2D", "accept",
         "copy 4B 56 43 32 30 32 34 41 30 30 30 31 37");
    // A serial reply needs more than two bytes.
    tool("12 two bytes", 12, "01", H + "0C 01 00 00 00 02 4B 56 1D", "wait", "");
    // Command 13 needs thirteen data bytes, and twelve leave it waiting. It copies only what the
    // one-byte buffer holds.
    tool("13 thirteen, cut", 13, "01", H + "0D 01 00 00 00 0D 41 41 41 41 41 41 41 41 41 41 41 41 41 41",
         "accept", "copy 41");
    tool("13 twelve", 13, "01", H + "0D 01 00 00 00 0C 41 41 41 41 41 41 41 41 41 41 41 41 00", "wait", "");
    tool("14 echo", 14, "05 06", H + "0E 01 00 00 00 02 05 06 03", "accept", "show zp 05 06");
    // A shorter echo is accepted and shows only the echoed values.
    tool("14 shorter echo", 14, "05 06", H + "0E 01 00 00 00 01 05 05", "accept", "show zp 05");
    // A differing echoed value is refused at once, unlike the other mismatches, which wait.
    tool("14 third byte differs", 14, "0A 14 1E 28", H + "0E 01 00 00 00 04 0A 14 1F 28 29", "refuse", "");
    tool("14 echo longer than buffer", 14, "05 06", H + "0E 01 00 00 00 03 05 06 07 04", "refuse", "");
    tool("14 echo not in yet", 14, "05 06", H + "0E 01 00 00 00 02 05 06", "wait", "");
    // The buffer's first byte picks the field: kinds 1 to 4 are MotionFreeMem, ActionFreeMem,
    // MotionMemSize and ActionMemSize, each read big-endian. Here 00 00 60 00 is 24576.
    tool("15 kind 1", 15, "01 00 00 00", H + "0F 00 00 00 00 04 00 00 60 00 60", "accept",
         "copy 00 00 60 00, MotionFreeMem 24576");
    tool("15 kind 2", 15, "02 00 00 00", H + "0F 00 00 00 00 04 00 00 5F 00 5F", "accept",
         "copy 00 00 5F 00, ActionFreeMem 24320");
    tool("15 kind 3", 15, "03 00 00 00", H + "0F 00 00 00 00 04 00 01 00 00 01", "accept",
         "copy 00 01 00 00, MotionMemSize 65536");
    // 80 00 00 00 read into the signed field gives -2147483648.
    tool("15 kind 4, top bit", 15, "04 00 00 00", H + "0F 00 00 00 00 04 80 00 00 00 80", "accept",
         "copy 80 00 00 00, ActionMemSize -2147483648");
    tool("15 kind 5", 15, "05 00 00 00", H + "0F 00 00 00 00 04 00 00 5F 00 5F", "accept", "");
    // A memory reply needs four bytes.
    tool("15 three bytes", 15, "02 00 00 00", H + "0F 00 00 00 00 03 00 5F 00 5F", "wait", "");
    tool("16 has no rule", 16, "01", H + "10 01 00 00 00 00 00", "wait", "");
    tool("17 no error", 17, "01 00", H + "11 01 00 00 00 02 FF 01 FE", "accept",
         "copy FF 01, status 255 1 #1");
    // 111 maps to platform index 11, and 200 in the next row maps to 51.
    tool("17 seven bytes", 17, "02 00 00 00 00 00 00", H + "11 01 00 00 00 07 0A 6F 00 02 00 09 00 6E",
         "accept", "copy 0A 6F 00 02 00 09 00, status 10 111 #11");
    tool("17 unknown platform", 17, "01 00", H + "11 01 00 00 00 02 FF C8 37", "accept",
         "copy FF C8, status 255 200 #51");
    // The effects are reported while the verdict is still wait, so the link applies them on every
    // pass until the limit.
    tool("17 five bytes show, wait", 17, "01 00 00 00 00 00 00", H + "11 01 00 00 00 05 03 65 00 00 00 66",
         "wait", "copy 03 65 00 00 00, status 3 101 #9");
    tool("17 one byte", 17, "01 00", H + "11 01 00 00 00 01 03 03", "wait", "");
    // A one-byte buffer copies only FF, yet the status still uses both reply bytes, 255 and 1.
    tool("17 cut to buffer", 17, "01", H + "11 01 00 00 00 02 FF 01 FE", "accept",
         "copy FF, status 255 1 #1");
    tool("20 has no rule", 20, "01", H + "14 01 00 00 00 00 00", "wait", "");
    tool("31 one byte", 31, "01", H + "1F 01 00 00 00 01 01 01", "accept", "copy 01");
    // Command 31 accepts exactly one data byte.
    tool("31 two bytes", 31, "01", H + "1F 01 00 00 00 02 01 01 00", "wait", "");

    // The action editor's: 18 and 15 copy, nothing else is answered.
    editor("editor 18", 18, "01 00", H + "12 01 00 00 00 02 0C 05 09", "accept", "copy 0C 05");
    editor("editor 18 three bytes", 18, "01 00", H + "12 01 00 00 00 03 0C 05 01 08", "wait", "");
    editor("editor 18 not in yet", 18, "01 00", H + "12 01 00 00 00 02 0C", "wait", "");
    // The editor copies memory replies but sets no state field, whatever the kind byte.
    editor("editor 15 stores nothing", 15, "02 00 00 00", H + "0F 02 00 00 00 04 00 00 5F 00 5F", "accept",
           "copy 00 00 5F 00");
    editor("editor 15 any kind", 15, "05 00 00 00", H + "0F 02 00 00 00 04 00 00 5F 00 5F", "accept",
           "copy 00 00 5F 00");
    editor("editor 15 three bytes", 15, "02 00 00 00", H + "0F 02 00 00 00 03 00 5F 00 5F", "wait", "");
    // The editor has no rule for commands other than 18 and 15, so these replies keep it waiting.
    editor("editor 17", 17, "01 00", H + "11 01 00 00 00 02 FF 01 FE", "wait", "");
    editor("editor 11", 11, "01 00 00", H + "0B 01 00 00 00 03 7F 80 81 7E", "wait", "");
    editor("editor 14 differing echo", 14, "05 06", H + "0E 01 00 00 00 02 05 07 02", "wait", "");
    editor("editor 31", 31, "01", H + "1F 01 00 00 00 01 01 01", "wait", "");
}

void TestReplyRules::rules() {
    QFETCH(bool, editor);
    QFETCH(int, command);
    QFETCH(QByteArray, buffer);
    QFETCH(QByteArray, rx);
    QFETCH(QString, verdict);
    QFETCH(QString, effects);
    // A default LinkPolicy carries the controller tool's rules.
    const auto policy = editor ? LinkPolicy::actionEditor() : LinkPolicy{};
    const auto buf = hex(buffer);
    const auto bytes = hex(rx);
    // EvaluateReply takes the policy, command, sent buffer and received bytes, and returns the
    // verdict with every effect to apply.
    const ReplyEffect e = EvaluateReply(policy, uint8_t(command), buf, bytes);
    QCOMPARE(verdictName(e.verdict), verdict);
    QCOMPARE(describe(e), effects);
    // Checked for every row: nothing is copied past the caller's buffer and nothing is stored past
    // the state's zero-point array.
    QVERIFY(e.copyBack.size() <= buf.size());
    QVERIFY(e.storeZeroPoints.size() <= ControllerState{}.ControllerZeroPoints.size());
}

// Which display the link clears before sending a command. Under the editor's policy none is ever
// cleared.
void TestReplyRules::clearedBeforeSending_data() {
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("cleared");
    QTest::newRow("12 serial") << false << 12 << int(ClearedDisplay::Serial);
    QTest::newRow("17 status") << false << 17 << int(ClearedDisplay::Status);
    QTest::newRow("18 version") << false << 18 << int(ClearedDisplay::Version);
    QTest::newRow("11 nothing") << false << 11 << int(ClearedDisplay::None);
    QTest::newRow("15 nothing") << false << 15 << int(ClearedDisplay::None);
    QTest::newRow("editor 12") << true << 12 << int(ClearedDisplay::None);
    QTest::newRow("editor 17") << true << 17 << int(ClearedDisplay::None);
    QTest::newRow("editor 18") << true << 18 << int(ClearedDisplay::None);
}

void TestReplyRules::clearedBeforeSending() {
    QFETCH(bool, editor);
    QFETCH(int, command);
    QFETCH(int, cleared);
    const auto policy = editor ? LinkPolicy::actionEditor() : LinkPolicy{};
    QCOMPARE(int(DisplayClearedBy(policy, uint8_t(command))), cleared);
}

// No application object, since these checks use no event loop or timer.
QTEST_APPLESS_MAIN(TestReplyRules)
#include "test_replyrules.moc"
