#pragma once
// Download page: folder tree and file list, the two download lists, memory estimate and chart, download.
#include <QObject>

class QWidget;
class KvdeskWindow;

class DownloadPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls inside DownloadTs.
    DownloadPage(KvdeskWindow &w, QWidget *DownloadTs);

    // Rows, status bar details, memory estimate and chart; enables DownloadBt while the port is open.
    void RefreshDownloadList();
    void RadioGroup1Click();

private:
    KvdeskWindow &w_;
};
