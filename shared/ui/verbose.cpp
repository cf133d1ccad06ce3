#include "ui/verbose.h"

namespace kv {

TFormVerbose::TFormVerbose(QWidget *parent) : QWidget(parent) {}

void TFormVerbose::log(const QString &) {}

} // namespace kv
