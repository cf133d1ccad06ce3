#include "ui/guard.h"

#include "core/codepage.h"

#include <QMessageBox>

namespace kv {

bool KvApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        QString text = fromCp949(e.what());
        if (dialogs_)
            dialogs_->showMessage(text);
        else
            QMessageBox::critical(nullptr, applicationName(), text);
        return true;
    }
}

} // namespace kv
