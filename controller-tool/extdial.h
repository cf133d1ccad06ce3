#pragma once
// TExtDial: a round dial that draws itself (limit band, ring, knob, pointer dot) and is turned by
// dragging with the left mouse button, or by keys once it has the focus (Tab or a click; a dotted frame
// shows it). Every accepted drag step and every key step sets Position and runs OnChange; a step that
// passes an end of the span stops at that end, so both end positions are reached.
//
// Angles are degrees, clockwise on screen from the positive x axis (0 right, 90 down, 270 up).
// The span's steps run from MinPos at one end to MaxPos at the other, one step per position.
// Properties are plain getters and setters; each setter repaints at once (repaint()).
// Align, Cursor, Enabled, Font, Visible, Hint (toolTip), ShowHint, ParentFont and ParentShowHint are
// those of QWidget. A disabled dial gets no mouse input.
#include <QColor>
#include <QPointF>
#include <QWidget>
#include <functional>

class TExtDial : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MaxPos READ MaxPos WRITE setMaxPos)
    Q_PROPERTY(int MinPos READ MinPos WRITE setMinPos)
    Q_PROPERTY(int Position READ Position WRITE setPosition)
    Q_PROPERTY(double Radius READ Radius WRITE setRadius)
    Q_PROPERTY(QColor DialColor READ DialColor WRITE setDialColor)
    Q_PROPERTY(QColor PointColor READ PointColor WRITE setPointColor)
    Q_PROPERTY(QColor LimitColor READ LimitColor WRITE setLimitColor)
    Q_PROPERTY(double ZeroPoint READ ZeroPoint WRITE setZeroPoint)
    Q_PROPERTY(bool Resolution READ Resolution WRITE setResolution)
    Q_PROPERTY(bool Mirror READ Mirror WRITE setMirror)
    Q_PROPERTY(int CenterX READ CenterX WRITE setCenterX)
    Q_PROPERTY(int CenterY READ CenterY WRITE setCenterY)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

  public:
    // Sender and the new position.
    using ChangeHandler = std::function<void(TExtDial *Sender, int Index)>;

    // Initial values are written directly: nothing is repainted and no event is raised.
    explicit TExtDial(QWidget *owner = nullptr);
    ~TExtDial() override;

    // Raised by setPosition (also when the value is unchanged) and by every accepted drag step,
    // after Position and the current angle are updated and before the repaint.
    ChangeHandler OnChange;

    int MaxPos() const { return maxPos_; }
    void setMaxPos(int v);
    int MinPos() const { return minPos_; }
    void setMinPos(int v);
    // Both bounds at once: a Position outside them moves to the nearer one and the pointer follows
    // the position. Raises no OnChange. min must not exceed max.
    void setBounds(int min, int max);
    int Position() const { return position_; }
    void setPosition(int v); // no range check
    double Radius() const { return radius_; }
    void setRadius(double v); // also moves the centre to Radius + 14
    QColor DialColor() const { return dialColor_; }
    void setDialColor(const QColor &c);
    QColor PointColor() const { return pointColor_; }
    void setPointColor(const QColor &c);
    QColor LimitColor() const { return limitColor_; }
    void setLimitColor(const QColor &c);
    double ZeroPoint() const { return zeroPoint_; }
    void setZeroPoint(double v); // outside [0, 360) becomes 270; the current angle is kept
    bool Resolution() const { return resolution_; }
    void setResolution(bool v); // false: 298 degree span, true: 180
    bool Mirror() const { return mirror_; }
    void setMirror(bool v);
    int CenterX() const { return centerX_; }
    void setCenterX(int v); // taken only when greater than Radius + 14
    int CenterY() const { return centerY_; }
    void setCenterY(int v);
    // Stored only; the painting does not use it.
    QColor Color() const { return color_; }
    void setColor(const QColor &c) { color_ = c; }
    bool ParentColor() const { return parentColor_; }
    void setParentColor(bool v) { parentColor_ = v; }
    int Tag() const { return tag_; }
    void setTag(int v) { tag_ = v; }

    // The keyboard's turns, each told as a drag step to the same position is: by a number of positions
    // (negative: towards MinPos), or to a position. Either stops at an end of the span; a position already
    // held is not told again. Right and Up step up, Left and Down down, PageUp and PageDown by PageStep,
    // Home and End go to MinPos and MaxPos.
    static constexpr int PageStep = 10;
    void stepBy(int steps);
    void turnTo(int pos);

    // The angle at which the pointer is drawn (may exceed 360).
    double currentAngle() const { return curAngle_; }
    bool dragging() const { return dragging_; }

    // Angle helpers (pi is taken as 3.14159, as the stored positions were made with it).
    int Ang2Pos(double angle) const; // -1 outside the span
    double Pos2Ang(int pos) const;
    QPointF Ang2Coord(double angle, double radius) const;
    double Coord2Ang(int x, int y) const;

    // Draws the whole control as it appears on screen.
    QImage renderImage() const;

    // System colours used by the painting.
    static QColor ButtonFaceColor();
    static QColor InactiveBorderColor();

  protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

  public:
    // The mouse handlers in control coordinates (the Qt events call these).
    void MouseDown(Qt::MouseButton button, int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(Qt::MouseButton button, int x, int y);

  private:
    void Paint(QPainter &p) const;
    void span(double &lower, double &upper, double &width) const;
    void redraw();

    int position_ = 0;
    int maxPos_ = 254;
    int minPos_ = 0;
    double radius_ = 15.0;
    double zeroPoint_ = 270.0;
    QColor dialColor_{0xC0, 0xC0, 0xC0};
    QColor pointColor_{0xFF, 0x00, 0x00};
    QColor limitColor_{0x80, 0x80, 0x80};
    bool resolution_ = false;
    bool mirror_ = false;
    int centerX_ = 29;
    int centerY_ = 29;
    QColor color_;
    bool parentColor_ = true;
    int tag_ = 0;

    bool dragging_ = false;
    double dragAngle_ = 0;
    double curAngle_ = 0;
};

// The self-diagnosis page's dial, laid out as the page expects: at (4, 4) inside ID0_PosPanel,
// 66 x 61, Position 127, Radius 18 (centre 32, 32), LimitColor red. The result's current angle is
// 269.4157. No OnChange is attached: the caller attaches ID0_PosDialChange afterwards, so the
// layout raises no event.
TExtDial *CreateID0_PosDial(QWidget *ID0_PosPanel);
