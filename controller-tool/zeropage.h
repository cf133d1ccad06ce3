#pragma once
// Zero-point page: 31 edits and up-downs, read, write, defaults, load and save.
#include "pagecontext.h"

#include <QObject>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The built-in zero points, index = module ID.
inline constexpr std::array<uint8_t, 31> DefaultZeroPoints{
    124, 202, 162, 65,  108, 125, 46,  88,  184, 142, 90,  40,  125, 161, 210, 126,
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127};

// An up-down control: two arrow buttons ("Up", "Down") holding a position of their own in 1..254.
// It is not bound to any edit; Click is raised after each arrow click, also at a bound.
class ZpUpDown : public QWidget {
    Q_OBJECT
  public:
    static constexpr int Min = 1, Max = 254;
    explicit ZpUpDown(QWidget *parent = nullptr);
    int position() const { return position_; }
    // Held at the nearer bound when outside 1..254.
    void setPosition(int p);
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

  signals:
    void Click();

  private:
    QToolButton *up_, *down_;
    int position_ = Min;
};

class ZeroPointPage : public QObject {
    Q_OBJECT
  public:
    ZeroPointPage(const PageContext &ctx, QWidget *ZeropointTs);

    // Start-up: the 31 zero-point edits in ZpGB (empty), then the up-downs at the default zero points.
    void createZeroPointEdits();
    void setDefaultUpDowns();
    // A reply showed a zero point (commands 11 and 14): the edit shows it on white; setUpDown also
    // moves the ID's up-down. IDs beyond 30 have no place on the page.
    void showZeroPoint(int id, uint8_t value, bool setUpDown);

    void BtZpReadClick();
    void BtZpWriteClick();
    void BtSetDefaultClick();
    void BitBtn1Click();
    void BtLoadFileClick();
    void BtSaveFileClick();
    void UpDownClick(int id);

    QGroupBox *ZpGB = nullptr;
    QLineEdit *ZpEditSample = nullptr;
    QLineEdit *ZeroPointEdits[31] = {};
    ZpUpDown *UpDowns[31] = {};
    QPushButton *BtZpRead = nullptr, *BtZpWrite = nullptr, *BtSetDefault = nullptr, *BitBtn1 = nullptr,
                *BtLoadFile = nullptr, *BtSaveFile = nullptr;
    QWidget *Panel2 = nullptr;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The comparison colour of a value against the controller's known value (unchanged while unknown).
    void colourAgainstController(int id, int value);
    void setEditColour(int id, const QColor &c);
    // Read and write start alike: the port must be open and free. False (and the user told) otherwise.
    bool mayStartExchange();
    // A read or write that got no answer: text, or why the port went away under it.
    void showFailure(const QString &text);
    // The 31 zero points of the file, or none (and the user told why) when it is missing, not read, no
    // zero-point file or holds a value that is no zero point.
    std::optional<std::array<uint8_t, 31>> readZeroPointFile(const QString &name);
    void guardInput(QLineEdit *e);

    PageContext ctx_;
    bool openDefaultExt_ = false; // the open dialog has the default extension ".INI" once used
};
