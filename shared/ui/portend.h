#pragma once
// A download cut short because its port closed under it, told the same way by both programs.
class QStatusBar;

namespace kv {

class ControllerLink;
class Dialogs;

// For a download that did not end well: when its port has closed under it (on the user's request, for a
// sibling program that asked for it, or with its device gone), tells that and gives true; none of these
// is the controller's fault or the download's. A hand-over is told in a box, since the user did not ask
// for it; the rest on the status line, unless that line already tells the device's loss. False while the
// port is open: the download's own failure is the caller's to tell.
bool TellDownloadCutByPort(ControllerLink &link, Dialogs &dialogs, QStatusBar *statusBar);

} // namespace kv
