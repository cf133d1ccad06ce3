/*
 * Replaces a QTabWidget's own tab bar with a block of checkable tool buttons, one for each page
 * the widget has when this is built. The buttons wrap onto further rows when the width runs out.
 * sync copies each page's caption, icon, visibility and current state onto its button, then
 * arranges the buttons. It runs on construction, on a page change or a click, and whenever the
 * pages or this widget are shown or the pages' font changes. arrange lays out the visible buttons
 * with places and fixes this widget's height to the rows they use.
 */
#include "stmttabs.h"

#include "ui/keyclick.h"
#include "ui/textfit.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

StmtTabButtons::StmtTabButtons(QTabWidget *pages, QWidget *parent) : QWidget(parent), pages_(pages) {
    setObjectName(pages->objectName() + QStringLiteral("Tabs"));
    // The buttons take the hidden bar's place, while the widget still switches the pages.
    pages->tabBar()->hide();
    for (int i = 0; i < pages->count(); ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("%1Tab%2").arg(pages->objectName()).arg(i));
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        // Tab reaches it, a click leaves the focus where it is, as on the page control's own tabs.
        b->setFocusPolicy(Qt::TabFocus);
        kv::clickOnEnter(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            pages_->setCurrentIndex(i);
            sync(); // a click on the current tab must not uncheck it
        });
        buttons_.push_back(b);
    }
    connect(pages, &QTabWidget::currentChanged, this, [this] { sync(); });
    pages->installEventFilter(this);
    sync();
}

QList<QWidget *> StmtTabButtons::tabButtons() const {
    return QList<QWidget *>(buttons_.begin(), buttons_.end());
}

void StmtTabButtons::sync() {
    // Buttons measure their captions in the pages' font, so a font change there must reach
    // textNeed.
    setFont(pages_->font());
    for (int i = 0; i < int(buttons_.size()); ++i) {
        QToolButton *b = buttons_[size_t(i)];
        b->setText(pages_->tabText(i));
        b->setIcon(pages_->tabIcon(i));
        b->setChecked(i == pages_->currentIndex());
        b->setVisible(pages_->isTabVisible(i));
    }
    arrange();
}

std::vector<QRect> StmtTabButtons::places(int width) const {
    // Tabs keep their laid-out width unless a caption needs more; a row takes as many as fit.
    std::vector<QRect> at;
    int x = 0, y = 0;
    for (QToolButton *b : buttons_) {
        if (b->isHidden()) {
            // A hidden button still gets an empty rect, so the result stays indexed like buttons_.
            at.emplace_back();
            continue;
        }
        const int w = std::max(TabWidth, kv::textNeed(b));
        // A button starts a new row only when it is not first in its row, so one wider than the
        // whole width gets a row to itself. Example: at width 200 with buttons 80 wide, two fit
        // and the third starts at y = TabHeight.
        if (x > 0 && x + w > width) {
            x = 0;
            y += TabHeight;
        }
        at.emplace_back(x, y, w, TabHeight);
        x += w;
    }
    return at;
}

int StmtTabButtons::heightAt(int width) const {
    // At least one row high, even when every button is hidden.
    int bottom = TabHeight;
    for (const QRect &r : places(width))
        bottom = std::max(bottom, r.y() + r.height());
    return bottom;
}

void StmtTabButtons::arrange() {
    int widest = TabWidth;
    for (QToolButton *b : buttons_)
        if (!b->isHidden())
            widest = std::max(widest, kv::textNeed(b));
    // The widest single button sets the minimum width, so each button can fit alone on a row.
    setMinimumWidth(widest);
    const std::vector<QRect> at = places(width());
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (!buttons_[i]->isHidden())
            buttons_[i]->setGeometry(at[i]);
    setFixedHeight(heightAt(width()));
}

bool StmtTabButtons::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pages_ && (event->type() == QEvent::FontChange || event->type() == QEvent::Show))
        sync();
    return QWidget::eventFilter(watched, event);
}

void StmtTabButtons::showEvent(QShowEvent *event) {
    sync();
    QWidget::showEvent(event);
}

void StmtTabButtons::resizeEvent(QResizeEvent *event) {
    arrange();
    QWidget::resizeEvent(event);
}
