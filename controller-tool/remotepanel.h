#pragma once
// Remote-control panel: the key buttons, the modifiers, the key list and BtSend.
// Every send goes through ControllerLink::SendRemoteKey (nothing on a closed port, leaves direct
// mode first, waits for an exchange under way). The modifier state is the window's st.RemoconShift.
#include "core/remotekeys.h"
#include "pagecontext.h"

#include <QObject>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class RemotePanel : public QObject {
    Q_OBJECT
  public:
    // Builds the panel's controls inside RemoconPanel (145 x 375).
    RemotePanel(const PageContext &ctx, QWidget *RemoconPanel);

    QLabel *LabelRemocon = nullptr;
    QLabel *ImageRemocon = nullptr;
    // The 21 key buttons in code order (index = code - 1): IrBtn_A .. IrBtn_RA, IrBtn_1 .. IrBtn_0.
    std::array<QPushButton *, kv::RemoteKeyCount> IrBtn{};
    QPushButton *IrBtn_STAR = nullptr;
    QPushButton *IrBtn_SHARP = nullptr;
    QComboBox *ButtonListCb = nullptr;
    QLineEdit *ButtonListEdit = nullptr;
    QPushButton *BtSend = nullptr;

    // Handlers.
    void IrBtn_AClick();
    void IrBtn_BClick();
    void IrBtn_LRClick();
    void IrBtn_UClick();
    void IrBtn_RRClick();
    void IrBtn_LClick();
    void IrBtn_CClick();
    void IrBtn_RClick();
    void IrBtn_LAClick();
    void IrBtn_DClick();
    void IrBtn_RAClick();
    void IrBtn_1Click();
    void IrBtn_2Click();
    void IrBtn_3Click();
    void IrBtn_4Click();
    void IrBtn_5Click();
    void IrBtn_6Click();
    void IrBtn_7Click();
    void IrBtn_8Click();
    void IrBtn_9Click();
    void IrBtn_0Click();
    void IrBtn_STARClick();
    void IrBtn_SHARPClick();
    void ButtonListCbChange();
    // Refuses, with a message, a text that holds no integer and a code outside 0 to 255.
    void BtSendClick();

  private:
    void keyClick(kv::RemoteKey key);
    void modifierClick(int32_t pressed);
    void showShift();

    PageContext ctx_;
};
