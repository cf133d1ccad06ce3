#pragma once
// Self-diagnosis page: error explanation, connection check, ID change, dial, assembly check.
#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class KvdeskWindow;

class DiagPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls inside DiagnosticTs.
    DiagPage(KvdeskWindow &w, QWidget *DiagnosticTs);

    // Start-up: the 31 ID check boxes on TabSheet2 (disabled, unticked).
    void createIdCheckBoxes();
    // The platform chooser changed (also run by the identification).
    void DiagPfCb1Change();

    QPushButton *BtStep1 = nullptr, *BtStep1Stop = nullptr, *BtErrRead = nullptr, *BtChangeID = nullptr,
                *BtStep2 = nullptr, *BtStep2Stop = nullptr;
    QComboBox *DiagPfCb1 = nullptr;
    QLabel *ImageKVC_h = nullptr, *ImageConn = nullptr;
    QCheckBox *IdCheckBoxes[31] = {};

private:
    KvdeskWindow &w_;
};
