#pragma once
// Zero-point page: 31 edits and up-downs, read, write, defaults, load and save.
#include <QObject>
#include <cstdint>

class QLineEdit;
class QSpinBox;
class QWidget;
class KvdeskWindow;

class ZeroPointPage : public QObject {
    Q_OBJECT
public:
    ZeroPointPage(KvdeskWindow &w, QWidget *ZeropointTs);

    // Start-up: the 31 zero-point edits in ZpGB (empty), then the up-downs at the default zero points.
    void createZeroPointEdits();
    void setDefaultUpDowns();
    // A reply showed a zero point (commands 11 and 14).
    void showZeroPoint(int id, uint8_t value, bool setUpDown);

    QLineEdit *ZeroPointEdits[31] = {};

private:
    KvdeskWindow &w_;
};
