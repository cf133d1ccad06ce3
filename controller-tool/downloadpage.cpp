#include "downloadpage.h"

#include "kvdeskwindow.h"

DownloadPage::DownloadPage(KvdeskWindow &w, QWidget *DownloadTs) : QObject(DownloadTs), w_(w) {}

void DownloadPage::RefreshDownloadList() {}

void DownloadPage::RadioGroup1Click() {}
