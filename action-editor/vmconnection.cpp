// Opening, pinging, scanning and releasing the controller's port, and the download of one action.
#include "velmorawindow.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "core/errors.h"
#include "core/images.h"
#include "ui/holdcontrols.h"
#include "ui/portend.h"
#include "ui/readrefusal.h"
#include "ui/typednumber.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <array>
#include <vector>

using kv::ControllerLink;

namespace {

QString u(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// However a download ends, its button then follows the port: off when the port closed under it.
struct FollowPortOnExit {
    QWidget *button;
    const kv::SerialPort &port;
    ~FollowPortOnExit() { button->setEnabled(port.isOpen()); }
};

} // namespace

QStringList VelmoraWindow::openSiblingTitles() {
    return {u("테살린"),
            QStringLiteral("Tessaline"),
            QStringLiteral("vSM Programmer"),
            u("카베노르 자가진단 도구"),
            QStringLiteral("Kavenor Diagnostic Tool"),
            u("카베노르 다운로드 도구"),
            QStringLiteral("Kavenor Download Tool"),
            u("카베노르 영점 도구"),
            QStringLiteral("Kavenor ZeroPoint Tool"),
            QStringLiteral("Kavenor Protocol Test"),
            u("카베노르 도구"),
            QStringLiteral("Kavenor Tool")};
}

QStringList VelmoraWindow::scanSiblingTitles() {
    return {u("테살린"),
            QStringLiteral("Tessaline"),
            u("벨모라"),
            QStringLiteral("Velmora"),
            QStringLiteral("vSM Programmer"),
            u("카베노르 자가진단 도구"),
            QStringLiteral("Kavenor Diagnostic Tool"),
            u("카베노르 다운로드 도구"),
            QStringLiteral("Kavenor Download Tool"),
            u("카베노르 영점 도구"),
            QStringLiteral("Kavenor ZeroPoint Tool"),
            QStringLiteral("Kavenor Protocol Test"),
            QStringLiteral("KVC Test Tool")};
}

QString VelmoraWindow::portText() const {
    return ComPortBox->currentText();
}

void VelmoraWindow::log(const QString &line) {
    FormVerbose->log(line);
}

void VelmoraWindow::PortOpenBtClick() {
    const auto running = portAction.running();
    // A rate that is not a number ends the click here, said, before anything changes.
    const std::optional<int32_t> rate = kv::typedInteger(dialogs, BaudRateBox->currentText());
    if (!rate)
        return;
    const int baud = *rate;
    const QString port = portText();

    PortOpenState ^= 1;
    if (PortOpenState == 1) {
        handover.askToRelease(kv::PortHandover::programsNamed(openSiblingTitles()));
        ControllerLink::ProcessMessages();
        ControllerLink::Delay(50);
        if (portAction.ended()) { // the window closed meanwhile
            PortOpenState = 0;
            return;
        }
        log(port + " " + "Try to connect...");
        FormVerbose->show();
        try {
            ApdComPort1.open(kv::toCp949(port), baud); // the ping runs inside
        } catch (const kv::PortError &) {
            // Refused (busy or missing): back to the closed state so that one click retries, as in
            // the controller tool; the message is shown and the log stays on screen.
            PortOpenState = 0;
            throw;
        }
    } else {
        link.SetDirectMode(false);
        ApdComPort1.WaitOutSpace(10, kv::SerialPort::CloseWaitLimitMs);
        ApdComPort1.close(); // the close event runs inside
        log(port + " " + "Try to disconnect...");
        FormVerbose->hide();
    }
    ControllerLink::ProcessMessages();
}

void VelmoraWindow::ApdComPort1PortOpen() {
    const QString port = portText();
    BtPortScan->setEnabled(false);
    PortOpenBt->setText(texts.q("T5"));
    ControllerLink::ProcessMessages();

    link.SetDirectMode(false);

    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered && ApdComPort1.isOpen(); ++attempt) {
        if (attempt > 0)
            ControllerLink::Delay(20);
        std::array<uint8_t, 2> buf{1, 0};
        answered = link.ControllerCommand(kv::CmdReadVersion, 1, 1, buf);
    }
    // Released to a sibling (or the device vanished) meanwhile: the close event has run.
    if (ApdComPort1.isOpen()) {
        if (answered) {
            PortOpenBt->setIcon(OpenPortImage->pixmap());
            PortConnected = 1;
            log(port + " " + "Connected.");
        } else {
            log("No ack." + port + " " + "Closing...");
            ApdComPort1.close(); // the close event runs inside
        }
    }
    // Only on the open port: after a failed or cut-short ping it is closed again.
    DownloadSbtn->setEnabled(ApdComPort1.isOpen());
    FormVerbose->hide();
    ControllerLink::ProcessMessages();
}

void VelmoraWindow::ApdComPort1PortClose() {
    PortOpenState = 0;
    PortOpenBt->setText(texts.q("T4"));
    PortOpenBt->setIcon(ClosePortImage->pixmap());
    BtPortScan->setEnabled(true);
    DownloadSbtn->setEnabled(false);
    ControllerLink::ProcessMessages();
}

void VelmoraWindow::ApdComPort1DeviceLost() {
    const QString line = kv::fromCp949(ApdComPort1.lostText());
    StatusBar1->showMessage(line);
    log(line);
}

void VelmoraWindow::BtPortScanClick() {
    const auto running = portAction.running();
    handover.askToRelease(kv::PortHandover::programsNamed(scanSiblingTitles()));
    ControllerLink::ProcessMessages();
    ControllerLink::Delay(50);
    if (portAction.ended()) // the window closed meanwhile
        return;
    // Start from a cleared flag: an earlier connection outside a scan must not end this one early.
    PortConnected = 0;

    fillPortBox(portLister(true));
    if (ComPortBox->count() == 0) {
        dialogs.showMessage(texts.q("T57"));
        return;
    }
    for (int i = 0; i < ComPortBox->count() && !portAction.ended(); ++i) {
        ComPortBox->setCurrentIndex(i);
        PortOpenBtClick();
        if (PortConnected == 1) {
            PortConnected = 0;
            return;
        }
    }
    if (ApdComPort1.isOpen())
        ApdComPort1.close(); // closed when this returns
}

void VelmoraWindow::exchangeRefused() {
    StatusBar1->showMessage(kv::MsgQ(kv::Msg::ControllerBusy), 3000);
}

void VelmoraWindow::WMReleasePort() {
    // Also inside a download's wait: it ends, telling why rather than that it failed.
    if (ApdComPort1.isOpen())
        link.closeForHandover([this] { ApdComPort1.close(); });
}

void VelmoraWindow::DownloadSbtnClick() {
    if (!ApdComPort1.isOpen()) {
        dialogs.showMessage(texts.q("T59"));
        return;
    }
    if (link.busy()) { // an exchange or the port button's action is under way
        exchangeRefused();
        return;
    }
    DownloadSbtn->setEnabled(false);
    const FollowPortOnExit enableAgain{DownloadSbtn, ApdComPort1};
    // The statement editor's boxes and buttons are in Panel2 and the two group boxes.
    // A command that opens a box or a file dialog runs an event loop of its own, and the transfer would
    // stand still under it until the controller gives up: such commands are held for the download.
    downloadHold_.hold({NewSbtn, OpenSbtn, SaveSbtn, SaveasSbtn, ConfigSbtn, Panel2, GroupBox1, GroupBox2},
                       {editor->Popup1_Insert, editor->Popup1_Copy, editor->Popup1_Paste_Insert,
                        editor->Popup1_Paste_Overwrite, editor->Popup1_Delete});
    const kv::HoldControls::ReleaseOnExit giveBack{downloadHold_};

    const QString chosen = dialogs.openFile(PathText(ActionInfo->FilePath), "Velmora File (*.kva)");
    if (chosen.isEmpty())
        return;

    // The chosen file goes into a record of its own: the open document and its unsaved edits stay as
    // they are. A field that does not convert ends the download with its message, naming the file.
    kv::sActionInfo action(kv::VelmoraStatementCapacity);
    kv::ReadResult read;
    try {
        read = kv::ReadActionFile(QFile::encodeName(chosen).toStdString(), action);
    } catch (const kv::KvError &e) {
        dialogs.showMessage(kv::fieldErrorText(e, chosen));
        return;
    }
    if (!read.ok()) {
        // Nothing of the chosen file can be sent; a refused file says why, as Open does.
        const QString refusal = kv::actionRefusalText(read, chosen, action.Capacity());
        dialogs.showMessage(refusal.isEmpty() ? texts.q("T63") : refusal);
        return;
    }

    link.SetDirectMode(false);
    const std::vector<uint8_t> image = kv::ActionImage(action);

    const auto outcome = link.SendImage(image, true, [this](uint32_t j, uint32_t length) {
        ProgressBar1->setValue(static_cast<int>(uint64_t(ProgressBar1->maximum()) * j / length));
    });
    // Closed by the user under the download, handed to a sibling program that asked for it, or gone with
    // its device (the status line has said so): the controller is not to blame.
    if (outcome.result != kv::TransferResult::Ok && kv::TellDownloadCutByPort(link, dialogs, StatusBar1))
        return;
    switch (outcome.result) {
    case kv::TransferResult::Ok:
        dialogs.showMessage(texts.q("T64") + " " + QString::number(outcome.freeMemory * 0.001, 'g', 15) +
                            " KBytes");
        break;
    case kv::TransferResult::NoAnswer:
        dialogs.showMessage(texts.q("T61"));
        break;
    case kv::TransferResult::NotEnoughMemory:
        dialogs.showMessage(texts.q("T60"));
        break;
    case kv::TransferResult::HeadTimeout:
    case kv::TransferResult::DataTimeout:
        dialogs.showMessage(texts.q("T62"));
        break;
    case kv::TransferResult::ChecksumTimeout:
    case kv::TransferResult::PortClosed:
        dialogs.showMessage(texts.q("T63"));
        break;
    case kv::TransferResult::Busy:
        // Another exchange is under way; nothing was sent.
        exchangeRefused();
        break;
    }
    ControllerLink::ProcessMessages();
}
