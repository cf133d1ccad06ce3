/*
 * Decides whether a failed download was cut by its port closing, and tells the user in a box or on
 * the status bar.
 */
#include "ui/portend.h"

#include "core/addedtexts.h"
#include "core/codepage.h"
#include "link/controllerlink.h"
#include "link/serialport.h"
#include "ui/dialogs.h"

#include <QStatusBar>

namespace kv {

namespace {
constexpr int StatusMessageMs = 5000;
}

bool TellDownloadCutByPort(ControllerLink &link, Dialogs &dialogs, QStatusBar *statusBar) {
    // The port is still open and was not closed on request, so the failure is not the port's.
    if (!link.closedOnRequest() && link.port().isOpen())
        return false;
    if (link.handedOver())
        dialogs.showMessage(MsgQ(Msg::HandedOver));
    else if (statusBar && statusBar->currentMessage() != fromCp949(link.port().lostText()))
        statusBar->showMessage(MsgQ(Msg::PortClosedInDownload), StatusMessageMs);
    return true;
}

} // namespace kv
