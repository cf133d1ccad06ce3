#pragma once
// Self-diagnosis page: error explanation, connection check, ID change, dial, assembly check.
#include "pagecontext.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;
class TExtDial;

// What the self-diagnosis page works with, all owned by the window.
struct DiagContext : PageContext {
    QTextEdit *memo; // the message area the checks report into
};

class DiagPage : public QObject {
    Q_OBJECT
  public:
    // Builds the page's controls inside DiagnosticTs.
    DiagPage(const DiagContext &ctx, QWidget *DiagnosticTs);

    // Start-up: the 31 ID check boxes on TabSheet2 (disabled, unticked).
    void createIdCheckBoxes();
    // The identification's platform code into the chooser; a code the table does not hold leaves no
    // selection, and the chooser shows the code instead.
    void selectPlatform(uint8_t code);
    // The platform chooser changed (also run by the identification).
    void DiagPfCb1Change();
    // Hides the logo and every platform picture of Panel4.
    void HidePlatformImages();

    void BtErrReadClick();
    void BtStep1Click();
    void BtStep1StopClick();
    void Timer2Timer();
    void BtStep2Click();
    void BtStep2StopClick();
    void Timer1Timer();
    void CbVSM_IDChange();
    // The dial's whole travel back, and the chosen module's bounds read again before the next move: the
    // module behind the dial may be another one (another module chosen, another robot on the port).
    void forgetDialBounds();
    void CbVSM_NEW_IDChange();
    void BtChangeIDClick();
    void ID0_PosDialChange(int Index);

    // The object name of a platform's picture ("ImagePF008" for code 8); empty for codes without one.
    static QString platformImageName(uint8_t code);
    // The moves of the assembly check swing this far around the resting position.
    static constexpr std::array<int, 12> WiggleOffsets{1, 2, 3, 2, 1, 0, -1, -2, -3, -2, -1, 0};

    QPushButton *BtStep1 = nullptr, *BtStep1Stop = nullptr, *BtErrRead = nullptr, *BtChangeID = nullptr,
                *BtStep2 = nullptr, *BtStep2Stop = nullptr;
    QComboBox *DiagPfCb1 = nullptr, *CbVSM_ID = nullptr, *CbVSM_NEW_ID = nullptr;
    QLabel *ImageKVC_h = nullptr, *ImageConn = nullptr;
    QCheckBox *IdCheckBoxes[31] = {};
    QCheckBox *IdCbSample = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QLabel *LabelSeqOfD = nullptr, *Pf2Label = nullptr, *IdRangeLabel = nullptr, *LabelCId = nullptr,
           *LabelNId = nullptr, *LabelKeyDes = nullptr, *vSMIDLabel = nullptr, *ID0_PosLabel = nullptr;
    QFrame *Panel4 = nullptr, *ID0_PosPanel = nullptr;
    TExtDial *ID0_PosDial = nullptr;
    QWidget *ImageLogo = nullptr;
    std::vector<QWidget *> platformImages; // ImagePF1 .. ImagePF162
    QTimer *Timer1 = nullptr, *Timer2 = nullptr;

  private:
    class Job;
    bool portOpen() const;
    void enterDirectMode();
    // One module's position, read in direct mode (kv::ServoSilent when it does not answer).
    int readPosition(int id);
    void writeAssemblyLines(int id);
    // The first ticked ID after `after` (-1 looks from ID 0), or -1 when none is ticked.
    int nextTickedId(int after) const;
    QString step2RunningCaption(int id) const;

    DiagContext ctx_;
    int dialMin_ = 0, dialMax_ = 0; // the dial's whole travel, for a module whose bounds are not known
    int jobs_ = 0;                  // jobs running, one inside another when a click came between exchanges
};
