#include "statementeditor.h"

#include "velmorawindow.h"

StatementEditor::StatementEditor(VelmoraWindow &w, QWidget *Panel2, QGroupBox *GroupBox1,
                                 QGroupBox *GroupBox2)
    : QObject(Panel2), w_(w) {
    (void)GroupBox1;
    (void)GroupBox2;
}

void StatementEditor::RefreshActionView() {}

void StatementEditor::PlatformRead(uint8_t) {}

void StatementEditor::CondKindRead(uint8_t) {}

void StatementEditor::ExecKindRead(uint8_t) {}
