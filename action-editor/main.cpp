#include "velmorawindow.h"

#include "ui/guard.h"

int main(int argc, char **argv) {
    kv::KvApplication app(argc, argv);
    kv::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    VelmoraWindow w(dialogs);
    dialogs.setParent(&w);
    w.show();
    return app.exec();
}
