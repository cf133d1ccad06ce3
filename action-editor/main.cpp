#include "ui/guard.h"

#include <QMainWindow>

int main(int argc, char **argv) {
    kv::KvApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QString::fromUtf8("벨모라"));
    w.show();
    return app.exec();
}
