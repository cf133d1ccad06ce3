#include "kvdeskwindow.h"

#include "core/codepage.h"
#include "ui/guard.h"

#include <QMessageBox>

int main(int argc, char **argv) {
    kv::KvApplication app(argc, argv);
    app.setApplicationName("KVdesk");
    kv::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    try {
        KvdeskWindow w(dialogs);
        w.show();
        return app.exec();
    } catch (const std::exception &e) {
        // Something that went wrong while the window was made: say what, under the program's built-in title,
        // and end.
        KvdeskTexts builtIn;
        builtIn.setBuiltIn();
        QMessageBox::critical(nullptr, builtIn.q("T1"), kv::fromCp949(e.what()));
        return 0;
    }
}
