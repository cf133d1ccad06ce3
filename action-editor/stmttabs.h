#pragma once
// Button-style tabs in as many rows as the width needs, for a page control whose own tab bar is
// hidden. The page control stays the one source of captions, pictures, visibility and the current page.
#include <QList>
#include <QRect>
#include <QWidget>
#include <vector>

class QTabWidget;
class QToolButton;

class StmtTabButtons : public QWidget {
    Q_OBJECT
  public:
    static constexpr int TabWidth = 96, TabHeight = 36;

    // Hides pages' tab bar and stands in for it; place this above pages in the same layout.
    StmtTabButtons(QTabWidget *pages, QWidget *parent);

    // Takes captions, pictures, visibility, the current page and the font from the page control.
    void sync();

    // The tab buttons in page order, for the window's Tab order.
    QList<QWidget *> tabButtons() const;

    // The height the tabs take in rows of width.
    int heightAt(int width) const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // Where each tab stands in rows of width (an empty rectangle for a hidden one).
    std::vector<QRect> places(int width) const;
    void arrange();

    QTabWidget *pages_;
    std::vector<QToolButton *> buttons_;
};
