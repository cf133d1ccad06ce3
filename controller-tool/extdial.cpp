#include "extdial.h"

#include "ui/keyclick.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Pi = 3.14159;

// Truncation toward zero that stays defined for infinities and NaN (a span of zero steps divides
// by zero); such values saturate or become 0 instead of being undefined.
int trunc32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A rectangle given as its corners (right and bottom exclusive) to the box Qt draws an ellipse in.
QRect gdiBox(int l, int t, int r, int b) {
    return QRect(l, t, r - l - 1, b - t - 1);
}

// Pie in box (l, t)-(r, b): counter-clockwise on screen from the radial through p1 to the one
// through p2, filled with the brush and outlined with the pen.
void gdiPie(QPainter &p, int l, int t, int r, int b, QPoint p1, QPoint p2) {
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    auto ang = [&](QPoint q) { return std::atan2(-(q.y() - cy), q.x() - cx) * 180.0 / M_PI; };
    const double a1 = ang(p1);
    double sweep = ang(p2) - a1;
    while (sweep <= 0)
        sweep += 360.0;
    const QRect box = gdiBox(l, t, r, b);
    if (sweep >= 360.0)
        p.drawEllipse(box);
    else
        p.drawPie(box, qRound(a1 * 16), qRound(sweep * 16));
}

// An angle strictly between 0 and 90 stands for the same direction one turn on (0 and 90 do not).
double foldAngle(double a) {
    return a > 0 && a < 90 ? a + 360 : a;
}

} // namespace

TExtDial::TExtDial(QWidget *owner) : QWidget(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    curAngle_ = Pos2Ang(0);
}

TExtDial::~TExtDial() = default;

QColor TExtDial::ButtonFaceColor() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor TExtDial::InactiveBorderColor() {
    return QGuiApplication::palette().color(QPalette::Inactive, QPalette::Midlight);
}

void TExtDial::redraw() {
    repaint();
}

void TExtDial::setMaxPos(int v) {
    maxPos_ = v;
    redraw();
}

void TExtDial::setMinPos(int v) {
    minPos_ = v;
    redraw();
}

void TExtDial::setBounds(int min, int max) {
    minPos_ = min;
    maxPos_ = max;
    position_ = std::clamp(position_, min, max);
    curAngle_ = Pos2Ang(position_);
    redraw();
}

void TExtDial::setPosition(int v) {
    position_ = v;
    curAngle_ = Pos2Ang(v);
    if (OnChange)
        OnChange(this, v);
    redraw();
}

void TExtDial::setRadius(double v) {
    radius_ = v;
    centerX_ = centerY_ = trunc32(v + 14);
    redraw();
}

void TExtDial::setDialColor(const QColor &c) {
    dialColor_ = c;
    redraw();
}

void TExtDial::setPointColor(const QColor &c) {
    pointColor_ = c;
    redraw();
}

void TExtDial::setLimitColor(const QColor &c) {
    limitColor_ = c;
    redraw();
}

void TExtDial::setZeroPoint(double v) {
    if (v < 0 || v >= 360)
        v = 270;
    zeroPoint_ = v;
    redraw();
}

void TExtDial::setResolution(bool v) {
    resolution_ = v;
    curAngle_ = Pos2Ang(position_);
    redraw();
}

void TExtDial::setMirror(bool v) {
    mirror_ = v;
    curAngle_ = Pos2Ang(position_);
    redraw();
}

void TExtDial::setCenterX(int v) {
    if (v > radius_ + 14) {
        centerX_ = v;
        redraw();
    }
}

void TExtDial::setCenterY(int v) {
    if (v > radius_ + 14) {
        centerY_ = v;
        redraw();
    }
}

void TExtDial::span(double &lower, double &upper, double &width) const {
    const double half = resolution_ ? 90 : 149;
    width = 2 * half;
    lower = zeroPoint_ - half;
    upper = zeroPoint_ + half;
}

double TExtDial::Pos2Ang(int pos) const {
    double lower, upper, width;
    span(lower, upper, width);
    const int n = maxPos_ - minPos_ + 1;
    if (mirror_)
        pos = maxPos_ + minPos_ - pos;
    if (pos < minPos_)
        return lower;
    if (pos > maxPos_)
        return upper;
    return (pos - minPos_) * width / n + lower;
}

int TExtDial::Ang2Pos(double a) const {
    double lower, upper, width;
    span(lower, upper, width);
    const int n = maxPos_ - minPos_ + 1;
    a = foldAngle(a);
    if (a < lower || a > upper)
        return -1;
    // The upper end itself belongs to the last step, so every angle of the span names a position.
    int p = minPos_ + std::min(trunc32((a - lower) / (width / n)), n - 1);
    if (mirror_)
        p = maxPos_ + minPos_ - p;
    return p;
}

QPointF TExtDial::Ang2Coord(double angle, double radius) const {
    // Whole degrees only: the pointer moves in steps of one degree.
    const int deg = trunc32(angle) % 360;
    const double rad = deg * Pi / 180;
    return {std::cos(rad) * radius + centerX_, std::sin(rad) * radius + centerY_};
}

double TExtDial::Coord2Ang(int x, int y) const {
    const double dx = x - centerX_, dy = y - centerY_;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0)
        d = 0.0001;
    // Only how far from the right-hand direction; the drag decides above or below.
    return std::acos(dx / d) * 180 / Pi;
}

void TExtDial::MouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton)
        return;
    dragging_ = true;
    dragAngle_ = Coord2Ang(x, y);
}

void TExtDial::MouseMove(int x, int y) {
    if (!dragging_)
        return;
    const double a = Coord2Ang(x, y);
    const double diff = a - dragAngle_;
    double candidate = y < centerY_ ? curAngle_ - diff : curAngle_ + diff;
    int p = Ang2Pos(candidate);
    if (p == -1) {
        // A step that passes an end of the span stops at that end: near the knob one pixel turns the
        // pointer by more than a position's step, so refusing the step would seldom let the end be reached.
        double lower, upper, width;
        span(lower, upper, width);
        const bool fromInside = curAngle_ >= lower && curAngle_ <= upper;
        if (fromInside && candidate > curAngle_ && candidate > upper)
            candidate = upper;
        else if (fromInside && candidate < curAngle_ && candidate < lower)
            candidate = lower;
        else
            return; // refused: the next step is measured from the last accepted point
        // The dial waits at the end while the mouse goes on past it, and turns back as soon as it does.
        dragAngle_ = a;
        if (candidate == curAngle_)
            return; // already there: nothing new to tell
        p = Ang2Pos(candidate);
    }
    // Kept inside the span, so that the next steps go on from there in either direction.
    curAngle_ = foldAngle(candidate);
    dragAngle_ = a;
    position_ = p;
    if (OnChange)
        OnChange(this, p);
    redraw();
}

void TExtDial::MouseUp(Qt::MouseButton, int, int) {
    dragging_ = false;
}

void TExtDial::stepBy(int steps) {
    // From outside the span the first step lands on its nearer end (turnTo keeps it in the span).
    const long long to = static_cast<long long>(position_) + steps;
    turnTo(static_cast<int>(
        std::clamp<long long>(to, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void TExtDial::turnTo(int pos) {
    if (minPos_ > maxPos_)
        return; // no span to turn in
    pos = std::clamp(pos, minPos_, maxPos_);
    if (pos == position_)
        return; // already there: nothing new to tell
    setPosition(pos);
}

void TExtDial::keyPressEvent(QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        stepBy(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_PageUp:
        stepBy(PageStep);
        break;
    case Qt::Key_PageDown:
        stepBy(-PageStep);
        break;
    case Qt::Key_Home:
        turnTo(minPos_);
        break;
    case Qt::Key_End:
        turnTo(maxPos_);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TExtDial::mousePressEvent(QMouseEvent *e) {
    const QPoint pt = e->position().toPoint();
    MouseDown(e->button(), pt.x(), pt.y());
}

void TExtDial::mouseMoveEvent(QMouseEvent *e) {
    const QPoint pt = e->position().toPoint();
    MouseMove(pt.x(), pt.y());
}

void TExtDial::mouseReleaseEvent(QMouseEvent *e) {
    const QPoint pt = e->position().toPoint();
    MouseUp(e->button(), pt.x(), pt.y());
}

void TExtDial::Paint(QPainter &p) const {
    const QColor face = ButtonFaceColor();
    // The whole bitmap, not only its first 200 x 200 pixels, so a larger dial shows no stale pixels.
    p.fillRect(QRect(0, 0, width(), height()), face);

    const double Rd = radius_;
    const int cx = centerX_, cy = centerY_;
    auto box = [&](double r, auto draw) {
        draw(trunc32(cx - r), trunc32(cy - r), trunc32(cx + r), trunc32(cy + r));
    };
    auto truncPt = [](QPointF f) { return QPoint(trunc32(f.x()), trunc32(f.y())); };

    const QPoint minPt = truncPt(Ang2Coord(Pos2Ang(minPos_), Rd + 14));
    const QPoint maxPt = truncPt(Ang2Coord(Pos2Ang(maxPos_), Rd + 14));
    const QPoint first = mirror_ ? minPt : maxPt;
    const QPoint second = mirror_ ? maxPt : minPt;

    // Limit band: a pie over the arc, then the inner pie in the face colour leaves a 2-pixel band.
    p.setPen(QPen(limitColor_, 1));
    p.setBrush(limitColor_);
    box(Rd + 14, [&](int l, int t, int r, int b) { gdiPie(p, l, t, r, b, first, second); });
    p.setBrush(face);
    box(Rd + 12, [&](int l, int t, int r, int b) { gdiPie(p, l, t, r, b, first, second); });

    // Grey ring, then the lit cap over its upper-left part.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    box(Rd + 9, [&](int l, int t, int r, int b) { p.drawEllipse(gdiBox(l, t, r, b)); });
    p.setBrush(InactiveBorderColor());
    box(Rd + 9, [&](int l, int t, int r, int b) {
        gdiPie(p, l, t, r, b, QPoint(cx + 100, cy - 100), QPoint(cx - 100, cy + 50));
    });

    // Knob.
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    p.setBrush(dialColor_);
    box(Rd + 5, [&](int l, int t, int r, int b) { p.drawEllipse(gdiBox(l, t, r, b)); });

    // Pointer dot.
    const QPoint d = truncPt(Ang2Coord(curAngle_, Rd));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(pointColor_);
    p.drawEllipse(gdiBox(d.x() - 3, d.y() - 3, d.x() + 3, d.y() + 3));

    if (hasFocus())
        kv::drawFocusMark(p, this);
}

QImage TExtDial::renderImage() const {
    QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    QPainter p(&img);
    Paint(p);
    return img;
}

void TExtDial::paintEvent(QPaintEvent *) {
    // Drawn off-screen and copied in one step so a drag does not flicker.
    const QImage img = renderImage();
    QPainter p(this);
    p.drawImage(0, 0, img);
}

TExtDial *CreateID0_PosDial(QWidget *ID0_PosPanel) {
    auto *d = new TExtDial(ID0_PosPanel);
    d->setObjectName(QStringLiteral("ID0_PosDial"));
    d->setGeometry(4, 4, 66, 61);
    d->setColor(TExtDial::ButtonFaceColor());
    d->setPosition(127);
    d->setRadius(18.0);
    d->setDialColor(QColor(0xC0, 0xC0, 0xC0));
    d->setLimitColor(QColor(0xFF, 0x00, 0x00));
    d->setZeroPoint(270.0);
    d->setCenterX(32); // ignored: not greater than 18 + 14
    d->setCenterY(32);
    d->setParentColor(false);
    return d;
}
