// Opening, identifying, scanning and releasing the controller's port.
#include "kvdeskwindow.h"

#include "memo.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "link/portlist.h"
#include "ui/typednumber.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <array>

using kv::ControllerLink;

namespace {

// A null widget is skipped, so the button list in ApdComPort1PortOpen can name diagnostic widgets
// without checking each one first.
void enable(QWidget *w, bool on) {
    if (w)
        w->setEnabled(on);
}

} // namespace

// These are the window titles, in both languages, of the sibling programs. Before this one opens a
// port, PortOpenBtClick hands them to PortHandover::programsNamed and asks those programs to let
// go of it.
QStringList KvdeskWindow::siblingTitles() {
    return {QString::fromUtf8("테살린"),
            QStringLiteral("Tessaline"),
            QString::fromUtf8("벨모라"),
            QStringLiteral("Velmora"),
            QStringLiteral("vSM Programmer"),
            QString::fromUtf8("카베노르 자가진단 도구"),
            QStringLiteral("Kavenor Diagnostic Tool"),
            QString::fromUtf8("카베노르 다운로드 도구"),
            QStringLiteral("Kavenor Download Tool"),
            QString::fromUtf8("카베노르 영점 도구"),
            QStringLiteral("Kavenor ZeroPoint Tool"),
            QStringLiteral("Kavenor Protocol Test")};
}

QString KvdeskWindow::portText() const {
    return ComPortBox->currentText();
}

void KvdeskWindow::log(const QString &line) {
    FormVerbose->log(line);
}

// PortOpenState 0 means the port is closed, so a click opens it; 1 means it is open, so a click
// closes it. The open event (ApdComPort1PortOpen) and the close event (ApdComPort1PortClose) both
// run inside this call, so the whole identification has finished when it returns.
void KvdeskWindow::PortOpenBtClick() {
    const auto running = portAction.running();
    // A rate that is not a number ends an opening click here, said, before anything changes. A close
    // needs none: it goes ahead whatever the box holds, also under a download.
    const bool opening = st.PortOpenState == 0;
    // A closing click gets 0 here, which is a present optional, so the check below lets it
    // through.
    const std::optional<int32_t> rate = opening ? kv::typedInteger(dialogs, BaudRateBox->currentText()) : 0;
    if (!rate)
        return;
    const int baud = *rate;
    const QString port = portText();

    // The state is flipped before opening. A refused open puts it back to 0 by hand. A port closed
    // during identification is put back by the close event, which also writes 0.
    st.PortOpenState ^= 1;
    if (st.PortOpenState == 1) {
        // What an earlier controller reported must not stand as this port's.
        for (QLineEdit *e : {FwVerEdit, SNEdit, PfEdit, ErrCodeEdit})
            e->clear();
        if (texts.LangLoaded) {
            QFont f = FormVerbose->Memo1->font();
            f.setFamily(kv::fromCp949(texts.LangFontName));
            if (texts.LangFontSize > 0)
                f.setPointSize(texts.LangFontSize);
            FormVerbose->Memo1->setFont(f);
        }
        // Siblings get a chance to release the port before the open: their requests are sent,
        // pending events are processed, and the click waits 15 ms.
        handover.askToRelease(kv::PortHandover::programsNamed(siblingTitles()));
        ControllerLink::ProcessMessages();
        ControllerLink::Delay(15);
        if (portAction.ended()) { // the window closed meanwhile
            st.PortOpenState = 0;
            return;
        }
        log(port + " " + texts.q("T42"));
        FormVerbose->show();
        try {
            ApdComPort1.open(kv::toCp949(port), baud); // the identification runs inside
        } catch (const kv::PortError &) {
            // Refused (busy or missing): back to the closed state so that the next click retries.
            st.PortOpenState = 0;
            throw;
        }
    } else {
        ApdComPort1.WaitOutSpace(10, kv::SerialPort::CloseWaitLimitMs);
        ApdComPort1.close(); // the close event runs inside
        log(port + " " + texts.q("T43"));
        FormVerbose->hide();
    }
    ControllerLink::ProcessMessages();
}

// This runs inside open(). It reads the version (up to three tries), then the serial number for
// KVC firmware, then the status (up to three tries), then queries two memories. After each stage
// it checks isOpen(), because a handover or a lost device during the waits closes the port, and
// the close event has then already restored the controls.
void KvdeskWindow::ApdComPort1PortOpen() {
    const QString port = portText();
    diagPage->forgetDialBounds();
    PortOpenBt->setIcon(OpenPortImage->pixmap());
    if (diagPage->ImageKVC_h)
        diagPage->ImageKVC_h->hide();
    BtPortScan->setEnabled(false);
    PortOpenBt->setText(texts.q("T5"));
    ControllerLink::ProcessMessages();

    // Controller commands go out with direct mode off. Diagnostic jobs switch it back on through
    // enterDirectMode before they talk to modules.
    link.SetDirectMode(false);

    std::array<uint8_t, 16> buf{};
    bool versionOk = false;
    // Each try zero-fills the buffer, puts 1 in byte 0, and waits 20 ms before any try after the
    // first.
    for (int attempt = 0; attempt < 3 && !versionOk; ++attempt) {
        if (attempt > 0)
            ControllerLink::Delay(20);
        buf.fill(0);
        buf[0] = 1;
        versionOk = link.ControllerCommand(kv::CmdReadVersion, 1, 1, buf);
        log(texts.q("T44"));
    }
    // Released to a sibling (or the device vanished) during the wait: the close event has already
    // put the controls back.
    if (!ApdComPort1.isOpen()) {
        FormVerbose->hide();
        return;
    }
    if (!versionOk) {
        memo::addLine(Memo1, kv::MsgQ(kv::Msg::NoController, {port}));
        ControllerLink::Delay(100);
        log("No ack." + port + " " + "Closing...");
        PortOpenBt->setIcon(ClosePortImage->pixmap());
        FormVerbose->hide();
        // The port is closed so that the next click, or the next port in a scan, starts again from
        // the closed state.
        ApdComPort1.close(); // the close event clears PortOpenState
        ControllerLink::Delay(800);
        ControllerLink::ProcessMessages();
        return;
    }

    const int major = buf[0];
    const int minor = buf[1];
    // For example, major 5 and minor 3 give "KVC  5.03", while major 102 and minor 12 give "MZC
    // 2.12". Any major above 99 is shown less 100.
    QString version = major <= 99 ? "KVC  " + QString::number(major) : "MZC  " + QString::number(major - 100);
    version += minor >= 10 ? "." + QString::number(minor) : ".0" + QString::number(minor);
    FwVerEdit->setText(version);
    log(texts.q("T45") + " " + texts.q("T27") + "!");

    // Only majors up to 99 are asked for a serial number; an MZC controller goes straight to the
    // status read.
    if (major <= 99) {
        log(texts.q("T46"));
        buf.fill(0);
        buf[0] = 1;
        if (link.ControllerCommand(kv::CmdReadSerial, 1, 1, buf)) {
            log(texts.q("T47") + " " + texts.q("T27") + "!");
            // The serial number is a 13-byte text; a NUL ends it early.
            std::string sn(reinterpret_cast<const char *>(buf.data()), 13);
            sn.resize(sn.find('\0') == std::string::npos ? sn.size() : sn.find('\0'));
            SNEdit->setText(kv::fromCp949(sn));
            log(port + " " + texts.q("T48"));
            if (ApdComPort1.isOpen()) // a window closed during the read ends the program without it
                ControllerLink::Delay(800);
            FormVerbose->hide();
        } else {
            log(texts.q("T47") + " " + texts.q("T26") + ".");
            FormVerbose->show();
        }
    }
    if (!ApdComPort1.isOpen()) {
        FormVerbose->hide();
        return;
    }

    bool statusOk = false;
    // The first two tries send kind 1 and the third sends kind 2, each passing only the first
    // seven bytes of the buffer.
    const uint8_t statusKinds[] = {1, 1, 2};
    for (int attempt = 0; attempt < 3 && !statusOk; ++attempt) {
        if (attempt > 0)
            ControllerLink::Delay(20);
        buf.fill(0);
        buf[0] = statusKinds[attempt];
        statusOk = link.ControllerCommand(kv::CmdReadStatus, 1, 1, std::span<uint8_t>(buf.data(), 7));
    }
    if (!ApdComPort1.isOpen()) {
        FormVerbose->hide();
        return;
    }
    // When no status answer arrives, the diagnostic buttons stay disabled and the port box stays
    // enabled. The port still stays open, and the code below still marks it connected.
    if (statusOk) {
        for (QWidget *b :
             {static_cast<QWidget *>(diagPage->BtStep1), static_cast<QWidget *>(diagPage->BtStep1Stop),
              static_cast<QWidget *>(diagPage->BtErrRead), static_cast<QWidget *>(diagPage->BtChangeID),
              static_cast<QWidget *>(diagPage->BtStep2), static_cast<QWidget *>(diagPage->BtStep2Stop),
              static_cast<QWidget *>(remotePanel->BtSend)})
            enable(b, true);
        ComPortBox->setEnabled(false);
        memo::clear(Memo1);
        const uint8_t platform = link.state.ControllerPlatform;
        // selectPlatform picks the matching combo entry, or no entry with a placeholder for an
        // unknown code. DiagPfCb1Change is then called directly because activated fires only for
        // the user's own choices; it shows the platform's picture and ticks its module IDs.
        diagPage->selectPlatform(platform);
        diagPage->DiagPfCb1Change();
        st.MissingCount = 0;
        st.MissingCountKnown = false;
        // For platform code 111 the step buttons stay hidden, as the page's constructor left them.
        if (platform != 111)
            for (QWidget *b :
                 {static_cast<QWidget *>(diagPage->BtStep1), static_cast<QWidget *>(diagPage->BtStep1Stop),
                  static_cast<QWidget *>(diagPage->BtStep2), static_cast<QWidget *>(diagPage->BtStep2Stop)})
                if (b)
                    b->setVisible(true);
        PortOpenBt->setIcon(OpenPortImage->pixmap());
        if (diagPage->BtStep1) {
            QFont f = diagPage->BtStep1->font();
            f.setBold(true);
            diagPage->BtStep1->setFont(f);
            if (diagPage->BtStep2)
                diagPage->BtStep2->setFont(f);
        }
        if (diagPage->ImageConn)
            diagPage->ImageConn->hide();
        log(port + " " + "Connected.");
        ControllerLink::ProcessMessages();
    }

    // Memory kinds 3 and 4 are queried with a 4-byte buffer. A failed query is only logged, named
    // by its own text, and the connection goes ahead.
    const std::pair<uint8_t, const char *> memories[] = {{3, "T38"}, {4, "T39"}};
    for (const auto &[kind, word] : memories) {
        if (!ApdComPort1.isOpen())
            break;
        buf.fill(0);
        buf[0] = kind;
        if (!link.ControllerCommand(kv::CmdQueryMemory, 0, 1, std::span<uint8_t>(buf.data(), 4)))
            log(texts.q(word) + " " + texts.q("T37") + " " + texts.q("T25") + " " + texts.q("T26") + ".");
    }

    // BtPortScanClick reads this flag to stop at the first port that got this far. The early
    // returns above leave it at 0.
    st.PortConnected = 1;
    downloadPage->RefreshDownloadList();
    FormVerbose->hide();
}

// This also runs when identification itself closes the port, and it returns every port control to
// its closed look.
void KvdeskWindow::ApdComPort1PortClose() {
    st.PortOpenState = 0;
    PortOpenBt->setText(texts.q("T4"));
    PortOpenBt->setIcon(ClosePortImage->pixmap());
    BtPortScan->setEnabled(true);
    ComPortBox->setEnabled(true);
    downloadPage->RefreshDownloadList();
}

void KvdeskWindow::ApdComPort1DeviceLost() {
    // The lost-device text is converted from CP949 and written both to the message area and to the
    // verbose log.
    const QString line = kv::fromCp949(ApdComPort1.lostText());
    memo::addLine(Memo1, line);
    log(line);
}

// Each listed port is tried in turn through a simulated open click, stopping at the first that
// leaves PortConnected at 1. The flag is cleared again on the way out, so a later scan starts
// clean.
void KvdeskWindow::BtPortScanClick() {
    const auto running = portAction.running();
    // Start from a cleared flag: an earlier identification outside a scan must not end this one early.
    st.PortConnected = 0;

    // The typed text is kept so it can be put back when the lister finds no port at all.
    const QString typed = ComPortBox->currentText();
    ComPortBox->clear();
    for (const std::string &name : portLister(true))
        ComPortBox->addItem(kv::fromCp949(name));
    if (ComPortBox->count() == 0) {
        ComPortBox->setEditText(typed);
        dialogs.showMessage(texts.q("T33"));
        return;
    }
    // The loop also stops when portAction reports that it has ended, for instance after the window
    // closes.
    for (int i = 0; i < ComPortBox->count() && !portAction.ended(); ++i) {
        ComPortBox->setCurrentIndex(i);
        PortOpenBtClick();
        if (st.PortConnected == 1) {
            st.PortConnected = 0;
            return;
        }
    }
    if (ApdComPort1.isOpen())
        ApdComPort1.close(); // closed when this returns
}

// This runs when a sibling program asks for the port. closeForHandover closes it through the given
// callback, whose close event restores the controls; diagnostic jobs cut short this way then
// report the handover instead of blaming the controller.
void KvdeskWindow::WMReleasePort() {
    // Also inside an exchange's wait: the job under way ends, telling why rather than blaming the
    // controller.
    if (ApdComPort1.isOpen())
        link.closeForHandover([this] { ApdComPort1.close(); });
}
