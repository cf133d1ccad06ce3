#include "ui/portbox.h"

#include "ui/textfit.h"
#include "ui/wholetext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace kv {

namespace {

// Device paths of the usual kind, the widest a box must show whole.
const char *const UsualPaths[] = {"/dev/ttyUSB10", "/dev/ttyACM10", "/dev/ttyS29"};

// QLineEdit keeps this much blank on each side of its text.
constexpr int LineEditMargin = 2;

class PortNameEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

    QRect textRect() const {
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
        r = r.marginsRemoved(textMargins());
        return r.adjusted(LineEditMargin, 0, -LineEditMargin, 0);
    }

    QString shown() const {
        if (typing_)
            return text();
        return fontMetrics().elidedText(text(), Qt::ElideLeft, textRect().width());
    }

  protected:
    // The box is typed in from the moment the user clicks into it, tabs to it or types, until it loses the
    // focus. Focus that comes with the window, or back from the drop-down, leaves the name as it shows.
    void focusInEvent(QFocusEvent *event) override {
        const Qt::FocusReason r = event->reason();
        typing(r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
               r == Qt::ShortcutFocusReason);
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override {
        typing(false);
        QLineEdit::focusOutEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        typing(true);
        QLineEdit::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        typing(true);
        QLineEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent *event) override {
        typing(true);
        QLineEdit::inputMethodEvent(event);
    }

    void paintEvent(QPaintEvent *event) override {
        // Typing, and an empty box with its placeholder, are the line edit's own.
        if (typing_ || text().isEmpty()) {
            QLineEdit::paintEvent(event);
            return;
        }
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        // The name is what the user needs to read, also while the open port holds the box.
        p.setPen(palette().color(QPalette::Active, QPalette::Text));
        p.drawText(textRect(), int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, shown());
    }

  private:
    void typing(bool on) {
        if (on != typing_) {
            typing_ = on;
            update();
        }
    }
    bool typing_ = false;
};

} // namespace

void makePortBox(QComboBox *box) {
    auto *edit = new PortNameEdit(box);
    box->setLineEdit(edit);
    showWholeText(box);
}

int portBoxNeed(const QComboBox *box) {
    QStringList paths;
    for (const char *p : UsualPaths)
        paths << QString::fromLatin1(p);
    return listNeedFor(box, paths);
}

QString portBoxShows(const QComboBox *box) {
    if (auto *edit = dynamic_cast<const PortNameEdit *>(box->lineEdit()))
        return edit->shown();
    return box->currentText();
}

} // namespace kv
