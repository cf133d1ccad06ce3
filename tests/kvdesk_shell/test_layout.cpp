// KVdesk's window with the texts a translator gives: every caption, tab and field shows whole, nothing
// covers a neighbour or sticks out of its panel, and the window stays within a 1,280-pixel screen.
#include "diagtexts.h"
#include "kvdeskwindow.h"

#include "offscreen.h"
#include "textroom.h"

#include "core/platform.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The screen the window must fit: a small laptop's, whatever the machine has.
const rig::OffscreenScreen laptop(1280, 800);

// Visible siblings that cover each other, under root. A picture may lie behind the controls made after it
// (the remote control's keys on its drawing).
QStringList overlaps(const QWidget *root) {
    QStringList found;
    for (const QWidget *c : root->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(root) || c->objectName().isEmpty() || c->objectName().startsWith("qt_"))
            continue;
        const QObjectList siblings = c->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(c) + 1; i < siblings.size(); ++i) {
            auto *n = qobject_cast<const QWidget *>(siblings[i]);
            if (!n || n->isWindow() || !n->isVisibleTo(root) || n->objectName().isEmpty() ||
                n->objectName().startsWith("qt_") || !c->geometry().intersects(n->geometry()))
                continue;
            auto *picture = qobject_cast<const QLabel *>(c);
            if (picture && picture->text().isEmpty() && !picture->pixmap().isNull())
                continue;
            found << c->objectName() + "/" + n->objectName();
        }
    }
    return found;
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

    kv::ScriptedDialogs d;

  private slots:
    void theScreenIsKnown() {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1280, 800));
    }

    // The built-in Korean texts and a translator's English file (also in the larger font a teacher picks
    // for a projector, and in a wider, taller one), with what the fields show once a controller answered (an
    // unknown platform, a serial number), a device path in the port box, the captions of an open port and of
    // running checks in bold, and the remote-control keys in the looks of either shift.
    void textsShowWholeOnAScreen_data() {
        QTest::addColumn<QString>("languageFile");
        QTest::addColumn<int>("points");      // the file's font size, 0 as written
        QTest::addColumn<QByteArray>("font"); // the file's font, empty as written
        QTest::newRow("built-in Korean") << QString() << 0 << QByteArray();
        QTest::newRow("English") << QStringLiteral(":/lang_kvd.ini") << 0 << QByteArray();
        QTest::newRow("English, 12 points") << QStringLiteral(":/lang_kvd.ini") << 12 << QByteArray();
        QTest::newRow("English, NanumMyeongjo 12 points")
            << QStringLiteral(":/lang_kvd.ini") << 12 << QByteArray("NanumMyeongjo");
    }
    void textsShowWholeOnAScreen() {
        QFETCH(QString, languageFile);
        QFETCH(int, points);
        QFETCH(QByteArray, font);
        QTemporaryDir dir;
        if (!languageFile.isEmpty()) {
            QFile in(languageFile), out(dir.filePath("lang_kvd.ini"));
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            QByteArray bytes = in.readAll();
            if (points > 0)
                bytes.replace("FSIZE=9", "FSIZE=" + QByteArray::number(points));
            if (!font.isEmpty())
                bytes.replace("FONT=Arial", "FONT=" + font);
            out.write(bytes);
        }
        KvdeskWindow w(d, dir.path());
        QCOMPARE(w.texts.LangLoaded, !languageFile.isEmpty());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DiagPage *diag = w.diagPage;
        // Shown by the port-open sequence, with what the controller's answers give.
        for (QPushButton *b : {diag->BtStep1, diag->BtStep1Stop, diag->BtStep2, diag->BtStep2Stop})
            b->show();
        w.FwVerEdit->setText("MZC  1.23");
        w.SNEdit->setText("KVC2024A00017");

        const QList<std::function<void()>> states = {
            [&] { w.showStatus(255, 200, kv::PlatformCount); },
            [&] {
                w.showStatus(3, 162, kv::PlatformIndex(162));
                w.ComPortBox->setEditText("/dev/ttyUSB10");
                w.PortOpenBt->setText(w.texts.q("T5"));
                diag->BtStep1->setText(w.texts.q("T98"));
                diag->BtStep2->setText(w.texts.q("T101") + "30" + w.texts.q("T102"));
                diag->selectPlatform(200);
                QFont bold = diag->BtStep1->font();
                bold.setBold(true);
                diag->BtStep1->setFont(bold);
                diag->BtStep2->setFont(bold);
                QTest::mouseClick(w.remotePanel->IrBtn_STAR, Qt::LeftButton);
            },
            [&] {
                // Off, then the other shift on.
                for (int i = 0; i < 2; ++i)
                    QTest::mouseClick(w.remotePanel->IrBtn_SHARP, Qt::LeftButton);
            },
        };
        QStringList faults; // each told once, on whichever page it shows
        auto look = [&] {
            for (const QStringList &found :
                 {rig::textsCut(&w), rig::valuesCut(&w), overlaps(&w), rig::sticksOut(&w)})
                for (const QString &f : found)
                    if (!faults.contains(f))
                        faults << f;
        };
        for (const auto &state : states) {
            state();
            for (int page = 0; page < w.PageControl1->count(); ++page)
                for (int sheet = 0; sheet < diag->PageControl2->count(); ++sheet) {
                    w.PageControl1->setCurrentIndex(page);
                    diag->PageControl2->setCurrentIndex(sheet);
                    look();
                }
        }
        // Every platform the controller may name, in the field and in the chooser.
        for (int i = 0; i < w.gPfCb->count(); ++i) {
            w.showStatus(255, kv::PlatformCodes[size_t(i)], i);
            diag->DiagPfCb1->setCurrentIndex(i);
            look();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
        const QSize screen = w.screen()->availableGeometry().size();
        QVERIFY2(
            w.frameGeometry().width() <= screen.width() && w.frameGeometry().height() <= screen.height(),
            qPrintable(
                QStringLiteral("%1 x %2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
        if (languageFile.isEmpty())
            QCOMPARE(w.size(), QSize(963, 675)); // the laid-out window
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
