#pragma once
// Remote-control panel: the key buttons, the modifiers, the key list and BtSend.
#include <QObject>

class QComboBox;
class QPushButton;
class QWidget;
class KvdeskWindow;

class RemotePanel : public QObject {
    Q_OBJECT
public:
    RemotePanel(KvdeskWindow &w, QWidget *RemoconPanel);

    QComboBox *ButtonListCb = nullptr;
    QPushButton *BtSend = nullptr;

private:
    KvdeskWindow &w_;
};
