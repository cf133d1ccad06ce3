/*
 * Builds the connection log window: a fixed-size, frameless, always-on-top window filled by one
 * read-only LogMemo. The constructor builds it and centres it, showEvent centres it again on each
 * show the program asks for, and log appends a line and scrolls to the end.
 */
#include "ui/verbose.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

namespace kv {

namespace {

// Read-only log memo that leaves Enter to the window, as a memo without WantReturns does.
class LogMemo : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent *e) override {
        // Both Enter keys are ignored rather than handled, so the event goes on to the parent
        // window (a default button, say).
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};

} // namespace

TFormVerbose::TFormVerbose(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FormVerbose");
    setWindowTitle("FormVerbose");
    setFixedSize(473, 313);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);

    Memo1 = new LogMemo(this);
    Memo1->setObjectName("Memo1");
    // Leaves 8 pixels on each side: 8 + 457 + 8 = 473 wide, 8 + 297 + 8 = 313 high, matching the
    // fixed size.
    Memo1->setGeometry(8, 8, 457, 297);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::Box | QFrame::Plain); // flat one-pixel border
    Memo1->setLineWidth(1);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    centreOnScreen();
}

void TFormVerbose::centreOnScreen() {
    // Falls back to the primary screen while the window has none; with no screen at all it stays
    // where it is.
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = frameGeometry().size();
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void TFormVerbose::showEvent(QShowEvent *e) {
    // Spontaneous show events come from the window system (a restore, say), so only shows the
    // program asks for recentre.
    if (!e->spontaneous())
        centreOnScreen();
    QWidget::showEvent(e);
}

void TFormVerbose::log(const QString &line) {
    Memo1->appendPlainText(line);
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

} // namespace kv
