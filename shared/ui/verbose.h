#pragma once
// The connection log window: borderless, on top, centred, one read-only memo.
#include <QWidget>

class QPlainTextEdit;

namespace kv {

class TFormVerbose : public QWidget {
    Q_OBJECT
  public:
    explicit TFormVerbose(QWidget *parent = nullptr);
    // Appends one line (UTF-8 text) and scrolls to it.
    void log(const QString &line);
    QPlainTextEdit *Memo1 = nullptr;

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    void centreOnScreen();
};

} // namespace kv
