// The port hand-over between the real windows of both programs in one desktop session: each one's
// port button takes the port from the other, whatever the other's caption, and a sibling slow to answer
// does not put the button out of step with the port.
#include "kvdeskwindow.h"
#include "velmorawindow.h"

#include "fakecontroller.h"
#include "toldtexts.h"
#include "waitclicks.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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

    // A sibling slow to answer keeps the opening click in the hand-over's wait; a second click of a
    // double click, or a click of the scan button, lands there. It is refused, and the button keeps
    // following the port afterwards.
    void doubleClickDuringSlowHandover_data() {
        QTest::addColumn<bool>("velmora");
        QTest::addColumn<bool>("scan"); // the second click is the scan button's
        QTest::newRow("KVdesk") << false << false;
        QTest::newRow("Velmora") << true << false;
        QTest::newRow("KVdesk, scan") << false << true;
        QTest::newRow("Velmora, scan") << true << true;
    }
    void doubleClickDuringSlowHandover() {
        QFETCH(bool, velmora);
        QFETCH(bool, scan);
        QTemporaryDir dir;
        kv::ScriptedDialogs dialogs;
        kv::FakeController sim;
        QVERIFY(sim.start());
        rig::SlowSibling sibling;
        QVERIFY(sibling.listening());

        std::unique_ptr<KvdeskWindow> kvdesk;
        std::unique_ptr<VelmoraWindow> editor;
        QPushButton *button = nullptr, *scanButton = nullptr;
        QComboBox *portBox = nullptr;
        QStatusBar *statusBar = nullptr;
        kv::SerialPort *port = nullptr;
        const uint8_t *state = nullptr;
        if (velmora) {
            editor = std::make_unique<VelmoraWindow>(dialogs, dir.path());
            button = editor->PortOpenBt, scanButton = editor->BtPortScan, portBox = editor->ComPortBox,
            statusBar = editor->StatusBar1;
            port = &editor->ApdComPort1, state = &editor->PortOpenState;
        } else {
            kvdesk = std::make_unique<KvdeskWindow>(dialogs, dir.path());
            button = kvdesk->PortOpenBt, scanButton = kvdesk->BtPortScan, portBox = kvdesk->ComPortBox,
            statusBar = kvdesk->StatusBar1;
            port = &kvdesk->ApdComPort1, state = &kvdesk->st.PortOpenState;
        }
        portBox->setEditText(QString::fromStdString(sim.portPath()));
        const auto inStep = [&] { return (*state == 1) == port->isOpen(); };
        const auto click = [&](const char *caption) {
            QCOMPARE(button->text(), QString::fromUtf8(caption));
            QTest::mouseClick(button, Qt::LeftButton);
        };

        bool secondClicked = false;
        QString toldOnSecond;
        if (velmora)
            editor->portLister = [&sim](bool) { return std::vector<std::string>{sim.portPath()}; };
        else
            kvdesk->portLister = [&sim](bool) { return std::vector<std::string>{sim.portPath()}; };
        QTimer::singleShot(120, statusBar, [&] {
            QTest::mouseClick(scan ? scanButton : button, Qt::LeftButton);
            secondClicked = true;
            toldOnSecond = statusBar->currentMessage();
        });
        click("포트열기");

        QVERIFY(secondClicked);
        QVERIFY(port->isOpen());
        QVERIFY(inStep());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 1);
        QCOMPARE(toldOnSecond, rig::controllerBusyText()); // the user learns why the click did nothing

        // One click closes, without asking the controller again; the next opens.
        click("포트닫기");
        QVERIFY(!port->isOpen());
        QVERIFY(inStep());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 1);
        click("포트열기");
        QVERIFY(port->isOpen());
        QVERIFY(inStep());
        QCOMPARE(sim.commandCount(kv::CmdReadVersion), 2);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
    }
};

QTEST_MAIN(TestHandoverWindows)
#include "test_handover_windows.moc"
