#pragma once
// A spin edit in which a typed number is never turned into another one. A key that would take the text
// past the bounds is kept, so that the box shows what was typed (60 stays 60, not 6); when the number
// counts (Enter, an arrow, leaving the box, or a command reading it with take) a number outside the
// bounds is refused with a message, and the box goes back to the value it held.
#include <QSpinBox>

namespace kv {

class Dialogs;

class NumberBox : public QSpinBox {
    Q_OBJECT
  public:
    NumberBox(Dialogs &dialogs, QWidget *parent = nullptr);

    // For a command about to read the value: the typed number counts now. False when it was refused: the
    // box holds its earlier value again, and the command should not go on with it.
    bool take();
    // The box shows a whole number that is not within its bounds.
    bool typedOutOfRange() const;

  protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

  private:
    bool outOfRange(const QString &input) const;
    void refuse(const QString &typed);

    Dialogs &dialogs_;
};

} // namespace kv
