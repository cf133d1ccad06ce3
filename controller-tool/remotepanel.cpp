#include "remotepanel.h"

#include "kvdeskwindow.h"

RemotePanel::RemotePanel(KvdeskWindow &w, QWidget *RemoconPanel) : QObject(RemoconPanel), w_(w) {}
