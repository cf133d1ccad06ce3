#pragma once
// Velmora's pictures, all drawn in code rather than stored.
#include <QIcon>
#include <QPixmap>

namespace velmora {

// The statement editor's condition and execution tabs.
// page: the tab's index (CondKind for the condition pages, ExecKind for the execution pages).
QIcon stmtConditionIcon(int page);
QIcon stmtExecutionIcon(int page);

// The window.
QPixmap portGlyph(bool open);
// which: 0 new, 1 open, 2 save, 3 save as, 4 settings, else download.
QPixmap toolGlyph(int which);
QPixmap logoPicture();

} // namespace velmora
