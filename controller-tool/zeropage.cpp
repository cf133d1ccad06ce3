#include "zeropage.h"

#include "kvdeskwindow.h"

ZeroPointPage::ZeroPointPage(KvdeskWindow &w, QWidget *ZeropointTs) : QObject(ZeropointTs), w_(w) {}

void ZeroPointPage::createZeroPointEdits() {}

void ZeroPointPage::setDefaultUpDowns() {}

void ZeroPointPage::showZeroPoint(int, uint8_t, bool) {}
