#pragma once
// The statement editor: statement box (name, description, Add, Delete, Update), the condition and
// execution pages, the statement list's rows, the view refresh and the list commands.
#include "core/actionfile.h"

#include <QObject>
#include <cstdint>

class QGroupBox;
class QTabWidget;
class QWidget;
class VelmoraWindow;

class StatementEditor : public QObject, public kv::ActionReadObserver {
    Q_OBJECT
  public:
    // Builds Panel2's contents and the page controls inside GroupBox1 and GroupBox2.
    StatementEditor(VelmoraWindow &w, QWidget *Panel2, QGroupBox *GroupBox1, QGroupBox *GroupBox2);

    // The view refresh after New, Open, Config and every statement change.
    void RefreshActionView();

    // Reading an action file shows the tabs of the platform and of the kinds in use.
    void PlatformRead(uint8_t platform) override;
    void CondKindRead(uint8_t kind) override;
    void ExecKindRead(uint8_t kind) override;

    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;

  private:
    VelmoraWindow &w_;
};
