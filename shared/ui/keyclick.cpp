#include "ui/keyclick.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace kv {

namespace {

class EnterClicks : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(event);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // One click a press, as Space gives: a key held down does not repeat the command.
        if (!k->isAutoRepeat())
            static_cast<QAbstractButton *>(watched)->click();
        return true;
    }
};

} // namespace

void clickOnEnter(QAbstractButton *button) {
    button->installEventFilter(new EnterClicks(button));
}

} // namespace kv
