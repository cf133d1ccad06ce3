// The port hand-over between the real windows of both programs in one desktop session: each one's
// port button takes the port from the other, whatever the other's caption.
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "fakecontroller.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestHandoverWindows : public QObject {
    Q_OBJECT

  private slots:
    void portButtonTakesThePortFromTheOther_data() {
        QTest::addColumn<bool>("velmoraFirst");
        QTest::newRow("from Velmora to KVdesk") << true;
        QTest::newRow("from KVdesk to Velmora") << false;
    }
    void portButtonTakesThePortFromTheOther() {
        QFETCH(bool, velmoraFirst);
        QTemporaryDir dirA, dirB;
        kv::ScriptedDialogs dialogs;
        kv::FakeController sim;
        QVERIFY(sim.start());
        KvdeskWindow kvdesk(dialogs, dirA.path());
        VelmoraWindow velmora(dialogs, dirB.path());
        const QString port = QString::fromStdString(sim.portPath());
        kvdesk.ComPortBox->setEditText(port);
        velmora.ComPortBox->setEditText(port);

        QPushButton *first = velmoraFirst ? velmora.PortOpenBt : kvdesk.PortOpenBt;
        QPushButton *second = velmoraFirst ? kvdesk.PortOpenBt : velmora.PortOpenBt;
        kv::SerialPort &firstPort = velmoraFirst ? velmora.ApdComPort1 : kvdesk.ApdComPort1;
        kv::SerialPort &secondPort = velmoraFirst ? kvdesk.ApdComPort1 : velmora.ApdComPort1;
        QTest::mouseClick(first, Qt::LeftButton);
        QVERIFY(firstPort.isOpen());
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QVERIFY(!firstPort.isOpen());
        QVERIFY(secondPort.isOpen());
        QCOMPARE(first->text(), QString::fromUtf8("포트열기"));
    }
};

QTEST_MAIN(TestHandoverWindows)
#include "test_handover_windows.moc"
