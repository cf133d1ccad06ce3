#include "diagpage.h"

#include "kvdeskwindow.h"

DiagPage::DiagPage(KvdeskWindow &w, QWidget *DiagnosticTs) : QObject(DiagnosticTs), w_(w) {}

void DiagPage::createIdCheckBoxes() {}

void DiagPage::DiagPfCb1Change() {}
