#pragma once
// Pictures of the condition and execution tabs, drawn in code.
#include <QIcon>

// page: the tab's index (CondKind for the condition pages, ExecKind for the execution pages).
QIcon stmtConditionIcon(int page);
QIcon stmtExecutionIcon(int page);
