/*
 * Creates the application, hands it the Qt dialogs, then shows the main window, centred by its
 * frame on the screen's available area.
 */
#include "velmorawindow.h"

#include "ui/guard.h"

#include <QScreen>

int main(int argc, char **argv) {
    kv::KvApplication app(argc, argv);
    kv::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    VelmoraWindow w(dialogs);
    // Centred on the screen when shown.
    if (const QScreen *screen = w.screen()) {
        QRect r = w.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        w.move(r.topLeft());
    }
    w.show();
    return app.exec();
}
