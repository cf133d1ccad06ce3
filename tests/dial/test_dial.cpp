// The dial: angle mapping, setter rules, dragging up to the ends of its span, and its drawing.
#include "extdial.h"

#include "dialdrag.h"

#include <QMouseEvent>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace {

// One row's dial settings. The defaults match a fresh dial, as initialValues checks.
struct Config {
    bool mirror = false;
    bool resolution = false;
    int minPos = 0;
    int maxPos = 254;
};

// MinPos is set before MaxPos, then the two flags. Every row is applied in this one order.
void apply(TExtDial &d, const Config &c) {
    d.setMinPos(c.minPos);
    d.setMaxPos(c.maxPos);
    d.setMirror(c.mirror);
    d.setResolution(c.resolution);
}

// The names must match the QFETCH names in fetchConfig, and rows must give the values in this
// order.
void addConfigColumns() {
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("resolution");
    QTest::addColumn<int>("minPos");
    QTest::addColumn<int>("maxPos");
}

// Reads the current row, so it must be called from a slot whose _data slot called
// addConfigColumns.
Config fetchConfig() {
    QFETCH(bool, mirror);
    QFETCH(bool, resolution);
    QFETCH(int, minPos);
    QFETCH(int, maxPos);
    return {mirror, resolution, minPos, maxPos};
}

// Builds a mouse event and delivers it at once. On a release no button is held; otherwise the
// given button both causes the event and is held, as in a real press or drag. The global point is
// mapped from the widget point, so either one is consistent.
void sendMouse(QWidget &w, QEvent::Type type, Qt::MouseButton button, QPoint pt) {
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pt), w.mapToGlobal(QPointF(pt)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

QRgb at(const QImage &img, int x, int y) {
    return img.pixel(x, y);
}

} // namespace

class TestDial : public QObject {
    Q_OBJECT
  private slots:
    void initialValues() {
        TExtDial d;
        int events = 0;
        d.OnChange = [&](TExtDial *, int) { ++events; };
        QCOMPARE(d.Position(), 0);
        QCOMPARE(d.MaxPos(), 254);
        QCOMPARE(d.MinPos(), 0);
        QCOMPARE(d.Radius(), 15.0);
        QCOMPARE(d.CenterX(), 29);
        QCOMPARE(d.CenterY(), 29);
        QCOMPARE(d.ZeroPoint(), 270.0);
        QCOMPARE(d.DialColor(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(d.PointColor(), QColor(0xFF, 0, 0));
        QCOMPARE(d.LimitColor(), QColor(0x80, 0x80, 0x80));
        QVERIFY(!d.Mirror() && !d.Resolution() && !d.dragging());
        // 121 is Pos2Ang(0): the span covers 298 degrees centred on 270, so its lower end is 270 -
        // 149.
        QCOMPARE(d.currentAngle(), 121.0);
        QCOMPARE(events, 0);
    }

    void pos2Ang_data() {
        addConfigColumns();
        QTest::addColumn<int>("pos");
        QTest::addColumn<double>("angle");
        // Without mirror, each position owns 298 / (MaxPos - MinPos + 1) degrees from 121. For 0
        // to 254 that is 298/255 ≈ 1.168627, so 127 gives 121 + 148.4157 = 269.4157. Position 254
        // stops a step short of 419.
        QTest::newRow("0") << false << false << 0 << 254 << 0 << 121.0;
        QTest::newRow("127") << false << false << 0 << 254 << 127 << 269.4157;
        QTest::newRow("254") << false << false << 0 << 254 << 254 << 417.8314;
        // Positions below the span take the lower end. Above it they take 419. 255 reaches 419
        // exactly, since 255 steps make the whole 298.
        QTest::newRow("below span") << false << false << 0 << 254 << -5 << 121.0;
        QTest::newRow("above span") << false << false << 0 << 254 << 300 << 419.0;
        QTest::newRow("one past MaxPos") << false << false << 0 << 254 << 255 << 419.0;
        // Mirror swaps the ends, so 0 takes the angle 254 has without mirror.
        QTest::newRow("mirror 0") << true << false << 0 << 254 << 0 << 417.8314;
        QTest::newRow("mirror 254") << true << false << 0 << 254 << 254 << 121.0;
        // With resolution the span is 180 degrees, from 180 to 360.
        QTest::newRow("resolution 0") << false << true << 0 << 254 << 0 << 180.0;
        QTest::newRow("resolution beyond") << false << true << 0 << 254 << 999 << 360.0;
        QTest::newRow("MinPos at the lower end") << false << false << 10 << 200 << 10 << 121.0;
        QTest::newRow("below MinPos") << false << false << 10 << 200 << 5 << 121.0;
        // For 10 to 200 there are 191 steps of 298/191. So 200 gives 121 + 190 × 298/191 =
        // 417.4398.
        QTest::newRow("MaxPos a step short of the upper end")
            << false << false << 10 << 200 << 200 << 417.4398;
        QTest::newRow("mirror MinPos") << true << false << 10 << 200 << 10 << 417.4398;
    }
    void pos2Ang() {
        Config c = fetchConfig();
        QFETCH(int, pos);
        QFETCH(double, angle);
        TExtDial d;
        apply(d, c);
        // The expected angles are rounded to four places, hence the 1e-4 tolerance. The failure
        // message prints six.
        QVERIFY2(std::abs(d.Pos2Ang(pos) - angle) < 1e-4,
                 qPrintable(QString::number(d.Pos2Ang(pos), 'f', 6)));
    }

    void ang2Pos_data() {
        addConfigColumns();
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("pos");
        QTest::newRow("lower end") << false << false << 0 << 254 << 121.0 << 0;
        // The inverse takes whole steps from the lower end: (270 - 121) / 1.168627 = 127.5, so
        // 127.
        QTest::newRow("up") << false << false << 0 << 254 << 270.0 << 127;
        // 45 is read as 405, and (405 - 121) / 1.168627 = 243.0, so 243. Angles 0 and 90 are not
        // moved a turn on, and give -1.
        QTest::newRow("45 folds to 405") << false << false << 0 << 254 << 45.0 << 243;
        // Any angle outside the span gives -1.
        QTest::newRow("below span") << false << false << 0 << 254 << 100.0 << -1;
        QTest::newRow("just below span") << false << false << 0 << 254 << 120.9 << -1;
        QTest::newRow("0 not folded") << false << false << 0 << 254 << 0.0 << -1;
        QTest::newRow("90 not folded") << false << false << 0 << 254 << 90.0 << -1;
        QTest::newRow("above span") << false << false << 0 << 254 << 420.0 << -1;
        QTest::newRow("mirror lower end") << true << false << 0 << 254 << 121.0 << 254;
        // With resolution, 405 lies past 360, so 45 gives -1.
        QTest::newRow("resolution 45 beyond 360") << false << true << 0 << 254 << 45.0 << -1;
        QTest::newRow("resolution up") << false << true << 0 << 254 << 270.0 << 127;
        QTest::newRow("resolution below") << false << true << 0 << 254 << 179.0 << -1;
        // 419 is 255 whole steps, yet it gives MaxPos: the upper end belongs to the last position.
        QTest::newRow("upper end") << false << false << 0 << 254 << 419.0 << 254;
        QTest::newRow("counted from MinPos") << false << false << 10 << 200 << 121.0 << 10;
        QTest::newRow("upper end with MinPos") << false << false << 10 << 200 << 419.0 << 200;
        QTest::newRow("mirror with MinPos") << true << false << 10 << 200 << 121.0 << 200;
    }
    void ang2Pos() {
        Config c = fetchConfig();
        QFETCH(double, angle);
        QFETCH(int, pos);
        TExtDial d;
        apply(d, c);
        QCOMPARE(d.Ang2Pos(angle), pos);
    }

    // Every position from MinPos to MaxPos owns a step of the span, in order, and no angle of the span
    // gives a position outside them.
    void positionsFillTheSpan_data() {
        addConfigColumns();
        QTest::newRow("initial") << false << false << 0 << 254;
        QTest::newRow("30 to 220") << false << false << 30 << 220;
        QTest::newRow("30 to 220, mirror") << true << false << 30 << 220;
        QTest::newRow("10 to 200, half turn") << false << true << 10 << 200;
    }
    void positionsFillTheSpan() {
        Config c = fetchConfig();
        TExtDial d;
        apply(d, c);
        // The lower end is where MinPos stands, or MaxPos when mirrored.
        const double lower = d.Pos2Ang(c.mirror ? c.maxPos : c.minPos);
        const double upper = lower + (c.resolution ? 180 : 298);
        // One step per position, for example 298/191 for 30 to 220.
        const double step = (upper - lower) / (c.maxPos - c.minPos + 1);
        for (int p = c.minPos; p <= c.maxPos; ++p) {
            // Half a step past a position's own angle still lies in its step, so it must map back.
            // A boundary off by one step would fail here.
            QCOMPARE(d.Ang2Pos(d.Pos2Ang(p) + step / 2), p);
        }
        QSet<int> seen;
        // A seventh of a step samples every position several times. The upper end is added after
        // the loop, because repeated floating sums may stop short of it.
        for (double a = lower; a <= upper; a += step / 7)
            seen << d.Ang2Pos(a);
        seen << d.Ang2Pos(upper);
        // The smallest and largest are MinPos and MaxPos, and the count equals the number of
        // positions. So no -1 and no position outside the range ever appears.
        QCOMPARE(*std::min_element(seen.begin(), seen.end()), c.minPos);
        QCOMPARE(*std::max_element(seen.begin(), seen.end()), c.maxPos);
        QCOMPARE(seen.size(), c.maxPos - c.minPos + 1);
    }

    void coord2Ang_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<double>("angle");
        // The default centre is (29, 29). Right gives 0, left 180 and upper left 135. The centre,
        // above and below all give 90.00008, and those small excesses set the 1e-5 tolerance.
        QTest::newRow("centre") << 29 << 29 << 90.00008;
        QTest::newRow("above") << 29 << 10 << 90.00008;
        QTest::newRow("below") << 29 << 40 << 90.00008;
        QTest::newRow("right") << 40 << 29 << 0.0;
        QTest::newRow("left") << 10 << 29 << 180.00015;
        QTest::newRow("upper left") << 19 << 19 << 135.00011;
    }
    void coord2Ang() {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(double, angle);
        TExtDial d;
        QVERIFY2(std::abs(d.Coord2Ang(x, y) - angle) < 1e-5,
                 qPrintable(QString::number(d.Coord2Ang(x, y), 'f', 6)));
    }

    // Whole degrees, remainder keeping the sign: 419 draws as 59, -149.5 as -149.
    void ang2Coord_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<double>("same");
        QTest::newRow("419 is 59") << 419.0 << 59.0;
        QTest::newRow("negative keeps sign") << -149.5 << -149.0;
        QTest::newRow("fraction dropped") << 269.4157 << 269.0;
        QTest::newRow("720 is 0") << 720.0 << 0.0;
    }
    void ang2Coord() {
        QFETCH(double, angle);
        QFETCH(double, same);
        TExtDial d;
        // An angle and its whole-degree remainder must land on the same point.
        QCOMPARE(d.Ang2Coord(angle, 15), d.Ang2Coord(same, 15));
        const QPointF right = d.Ang2Coord(0, 15);
        // Radius 15 to the right of the centre (29, 29).
        QCOMPARE(right, QPointF(44, 29));
        const QPointF up = d.Ang2Coord(270, 10);
        // 270 at radius 10 lands 10 pixels above the centre, so 270 points up.
        QVERIFY(std::abs(up.x() - 29) < 1e-3 && std::abs(up.y() - 19) < 1e-6);
    }

    void zeroPoint_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        // 360 and -1 are refused and the default 270 stays. 359.9 and 0 are stored.
        QTest::newRow("360") << 360.0 << 270.0;
        QTest::newRow("-1") << -1.0 << 270.0;
        QTest::newRow("359.9") << 359.9 << 359.9;
        QTest::newRow("0") << 0.0 << 0.0;
    }
    void zeroPoint() {
        QFETCH(double, value);
        QFETCH(double, stored);
        TExtDial d;
        d.setZeroPoint(value);
        QCOMPARE(d.ZeroPoint(), stored);
        QCOMPARE(d.currentAngle(), 121.0); // not recomputed
    }

    void centreRules() {
        TExtDial d;
        // With the default radius 15, 28 is refused while 29 and 30 are taken.
        d.setCenterX(29);
        QCOMPARE(d.CenterX(), 29);
        d.setCenterX(28);
        QCOMPARE(d.CenterX(), 29);
        d.setCenterX(30);
        QCOMPARE(d.CenterX(), 30);
        d.setCenterY(31);
        QCOMPARE(d.CenterY(), 31);
        // Setting the radius puts both centres back at 29 here.
        d.setRadius(15.9);
        QCOMPARE(d.CenterX(), 29);
        QCOMPARE(d.CenterY(), 29);
        d.setCenterX(30); // 30 > 29.9
        QCOMPARE(d.CenterX(), 30);
    }

    void settersRecomputeAngle() {
        TExtDial d;
        QList<int> events;
        // The handler runs after position and angle are both updated, and it gets the dial itself.
        d.OnChange = [&](TExtDial *s, int i) {
            QCOMPARE(s, &d);
            QCOMPARE(s->Position(), i);
            QCOMPARE(s->currentAngle(), s->Pos2Ang(i));
            events << i;
        };
        d.setPosition(127);
        // Setting the same position again still raises OnChange.
        d.setPosition(127);
        d.setPosition(-3); // no range check
        QCOMPARE(events, (QList<int>{127, 127, -3}));
        QCOMPARE(d.Position(), -3);
        d.setPosition(0);
        // Mirror recomputes the angle of position 0 to the upper end's last step, 417.8314.
        d.setMirror(true);
        QVERIFY(std::abs(d.currentAngle() - 417.8314) < 1e-4);
        d.setMirror(false);
        d.setResolution(true);
        QCOMPARE(d.currentAngle(), 180.0);
        // The four events are 127, 127, -3 and 0.
        QCOMPARE(events.size(), 4); // the other setters raise nothing
    }

    void layoutOfID0_PosDial() {
        QWidget panel;
        int events = 0;
        TExtDial *d = CreateID0_PosDial(&panel);
        d->OnChange = [&](TExtDial *, int) { ++events; };
        QCOMPARE(d->objectName(), QString("ID0_PosDial"));
        // The factory makes the dial as a child of the panel, with a fixed name, geometry, centre
        // 32, red limit colour and position 127.
        QCOMPARE(d->geometry(), QRect(4, 4, 66, 61));
        QCOMPARE(d->Position(), 127);
        // The angle of 127 in the default span, as in pos2Ang.
        QVERIFY(std::abs(d->currentAngle() - 269.4157) < 1e-4);
        QCOMPARE(d->CenterX(), 32);
        QCOMPARE(d->CenterY(), 32);
        QCOMPARE(d->LimitColor(), QColor(0xFF, 0, 0));
        QCOMPARE(events, 0);
    }

    // Press at the upper left, move right above the centre (clockwise), then far left: a step that passes
    // the lower end stops there, at MinPos. Moving right again turns from the end, measured from where the
    // mouse then was.
    void dragStopsAtTheEndItPasses_data() {
        QTest::addColumn<int>("minPos");
        QTest::addColumn<int>("maxPos");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("third");
        QTest::newRow("initial range") << 0 << 254 << 38 << 92;
        QTest::newRow("MinPos 10, counted from it") << 10 << 200 << 38 << 79;
    }
    void dragStopsAtTheEndItPasses() {
        QFETCH(int, minPos);
        QFETCH(int, maxPos);
        QFETCH(int, first);
        QFETCH(int, third);
        TExtDial d;
        // A 60 by 60 geometry puts the presses and moves, all around centre (29, 29), inside the
        // widget.
        d.setGeometry(0, 0, 60, 60);
        d.setMinPos(minPos);
        d.setMaxPos(maxPos);
        QList<int> events;
        d.OnChange = [&](TExtDial *, int i) { events << i; };

        sendMouse(d, QEvent::MouseButtonPress, Qt::LeftButton, {19, 19});
        QVERIFY(d.dragging());
        // The mouse angle falls from 135 to 90. The pointer turns 45 degrees clockwise from 121 to
        // 166.00004, and 45 / (298/255) = 38.5 gives 38. For 10 to 200, 45 / (298/191) = 28.8
        // gives 10 + 28 = 38.
        sendMouse(d, QEvent::MouseMove, Qt::LeftButton, {29, 19});
        QCOMPARE(d.Position(), first);
        QVERIFY(std::abs(d.currentAngle() - 166.00004) < 1e-4);
        // At (9, 19) the mouse angle is about 153.4. The 63 degrees turned back are more than the
        // 45 gained, so the dial stops at 121 and MinPos.
        sendMouse(d, QEvent::MouseMove, Qt::LeftButton, {9, 19});
        QCOMPARE(d.Position(), minPos);
        QCOMPARE(d.currentAngle(), 121.0);
        // This step is measured from (9, 19), not from where the end was reached. From about 153.4
        // to 45 is 108.4 degrees, which gives 92 for 0 to 254 and 10 + 69 = 79 for 10 to 200.
        sendMouse(d, QEvent::MouseMove, Qt::LeftButton, {39, 19});
        QCOMPARE(d.Position(), third);
        // Each step raises one event, and so does stopping at MinPos.
        QCOMPARE(events, (QList<int>{first, minPos, third}));

        sendMouse(d, QEvent::MouseButtonRelease, Qt::LeftButton, {39, 19});
        QVERIFY(!d.dragging());
        // After the release, a move with no button held turns nothing.
        sendMouse(d, QEvent::MouseMove, Qt::NoButton, {29, 19});
        QCOMPARE(d.Position(), third);
    }

    // A drag in a hand's steps near the knob, from the middle on well past an end: the dial reaches that
    // end's position however small its step, tells it last, and its pointer stands at the end of the span.
    // Where the drag starts decides which of its steps would come nearest the end.
    void dragReachesEitherEnd_data() {
        addConfigColumns();
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<int>("end");
        QTest::newRow("10 to 250, clockwise") << false << false << 10 << 250 << 128 << true << 250;
        QTest::newRow("10 to 250, counter-clockwise") << false << false << 10 << 250 << 127 << false << 10;
        QTest::newRow("mirror, clockwise") << true << false << 10 << 250 << 128 << true << 10;
        QTest::newRow("mirror, counter-clockwise") << true << false << 10 << 250 << 127 << false << 250;
        QTest::newRow("initial range, clockwise") << false << false << 0 << 254 << 127 << true << 254;
        QTest::newRow("half turn, counter-clockwise") << false << true << 10 << 250 << 127 << false << 10;
    }
    void dragReachesEitherEnd() {
        Config c = fetchConfig();
        QFETCH(int, start);
        QFETCH(bool, clockwise);
        QFETCH(int, end);
        QWidget panel;
        TExtDial *d = CreateID0_PosDial(&panel);
        // setBounds sets MinPos and MaxPos in one call.
        d->setBounds(c.minPos, c.maxPos);
        d->setMirror(c.mirror);
        d->setResolution(c.resolution);
        d->setPosition(start);
        QList<int> events;
        d->OnChange = [&](TExtDial *, int i) { events << i; };
        rig::dragDial(*d, 270, clockwise ? 470 : 70, 24);
        // Clockwise reaches MaxPos, or MinPos when mirrored. Counter-clockwise reaches the other
        // end.
        QCOMPARE(d->Position(), end);
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last(), end);
        // The pointer stands at the end of the span itself, 270 ± 149 or 270 ± 90. That is 419,
        // not 417.76, the angle of position 250 in a 10 to 250 span.
        const double half = c.resolution ? 90 : 149;
        QCOMPARE(d->currentAngle(), clockwise ? 270 + half : 270 - half);
    }

    void onlyLeftButtonOnEnabledDialDrags() {
        TExtDial d;
        d.setGeometry(0, 0, 60, 60);
        // A right-button press does not start a drag, and neither does a left press on a disabled
        // dial.
        sendMouse(d, QEvent::MouseButtonPress, Qt::RightButton, {19, 19});
        QVERIFY(!d.dragging());
        d.setEnabled(false);
        sendMouse(d, QEvent::MouseButtonPress, Qt::LeftButton, {19, 19});
        QVERIFY(!d.dragging());
    }

    // Keys turn the dial within its span, one position at a time (a page at a time, or to an end), each
    // step told as a drag step is; a key that would leave the span leaves the dial at its end, untold.
    // "+" and "-" mark the keys that raise and lower the position: Right or Up, Left or Down.
    void keysTurnWithinTheSpan_data() {
        addConfigColumns();
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("keys"); // + - P(age up) p(age down) H(ome) E(nd)
        QTest::addColumn<QList<int>>("told");
        // A page is 10 positions, so 127 goes to 137. From 252, the third '+' and then P and E are
        // untold at 254. Mirror does not swap the keys: '+' still raises the position. From 5, '-'
        // enters the span at 30.
        QTest::newRow("up and down") << false << false << 0 << 254 << 127 << "++--"
                                     << QList<int>{128, 129, 128, 127};
        QTest::newRow("pages") << false << false << 0 << 254 << 127 << "Pp" << QList<int>{137, 127};
        QTest::newRow("ends") << false << false << 0 << 254 << 127 << "EH" << QList<int>{254, 0};
        QTest::newRow("past the upper end")
            << false << false << 0 << 254 << 252 << "+++PE" << QList<int>{253, 254};
        QTest::newRow("past the lower end") << false << false << 30 << 220 << 31 << "--pH" << QList<int>{30};
        QTest::newRow("a page short of an end")
            << false << false << 30 << 220 << 215 << "PP" << QList<int>{220};
        QTest::newRow("mirror") << true << false << 10 << 200 << 100 << "+-E" << QList<int>{101, 100, 200};
        QTest::newRow("half turn") << false << true << 10 << 200 << 10 << "-+H" << QList<int>{11, 10};
        // A position outside the span comes into it at the nearer end.
        QTest::newRow("from below the span")
            << false << false << 30 << 220 << 5 << "-+" << QList<int>{30, 31};
    }
    void keysTurnWithinTheSpan() {
        Config c = fetchConfig();
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(QList<int>, told);
        QWidget panel;
        TExtDial *d = CreateID0_PosDial(&panel);
        d->setMinPos(c.minPos);
        d->setMaxPos(c.maxPos);
        d->setMirror(c.mirror);
        d->setResolution(c.resolution);
        d->setPosition(start);
        QList<int> events;
        // Every told step leaves Position and pointer in agreement.
        d->OnChange = [&](TExtDial *s, int i) {
            QCOMPARE(s->Position(), i);
            QCOMPARE(s->currentAngle(), s->Pos2Ang(i)); // the pointer stands at the position told
            events << i;
        };
        const QHash<QChar, QList<Qt::Key>> pressed{{'+', {Qt::Key_Right, Qt::Key_Up}},
                                                   {'-', {Qt::Key_Left, Qt::Key_Down}},
                                                   {'P', {Qt::Key_PageUp}},
                                                   {'p', {Qt::Key_PageDown}},
                                                   {'H', {Qt::Key_Home}},
                                                   {'E', {Qt::Key_End}}};
        // Each arrow of a pair in turn: both must do the same.
        for (int pass = 0; pass < 2; ++pass) {
            // Each pass starts from the row's position again, so both passes must tell the same
            // list.
            d->setPosition(start);
            events.clear();
            for (QChar k : keys) {
                const QList<Qt::Key> &alike = pressed[k];
                QTest::keyClick(d, alike[pass % alike.size()]);
            }
            QCOMPARE(events, told);
        }
        // StrongFocus lets the dial take focus by Tab and by click, so its keys reach it.
        QCOMPARE(d->focusPolicy(), Qt::StrongFocus);
    }

    // The focused dial shows it with a dotted frame round the control; without the focus the frame is gone.
    void focusMark() {
        QWidget window;
        TExtDial *d = CreateID0_PosDial(&window);
        // The window must be active before the dial can hold focus.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        d->setFocus(Qt::TabFocusReason);
        QVERIFY(d->hasFocus());
        const QImage marked = d->renderImage();
        d->clearFocus();
        const QImage plain = d->renderImage();
        int top = 0, bottom = 0, left = 0, right = 0;
        const int w = plain.width(), h = plain.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Every pixel that differs between the two images must lie on the outermost
                // border. Each side counts its own changes.
                if (plain.pixel(x, y) == marked.pixel(x, y))
                    continue;
                QVERIFY2(x == 0 || y == 0 || x == w - 1 || y == h - 1,
                         qPrintable(QStringLiteral("changed inside at %1, %2").arg(x).arg(y)));
                top += y == 0;
                bottom += y == h - 1;
                left += x == 0;
                right += x == w - 1;
            }
        // Dots all along each side, not a mark in one place.
        for (int side : {top, bottom})
            QVERIFY(side >= w / 4);
        for (int side : {left, right})
            QVERIFY(side >= h / 4);
        d->setFocus(Qt::TabFocusReason);
        // Focusing again gives exactly the first image.
        QCOMPARE(d->renderImage(), marked);
    }

    // The self-diagnosis dial at 127 and at 0: band, ring, cap, knob and pointer dot.
    void drawing() {
        QWidget panel;
        TExtDial *d = CreateID0_PosDial(&panel);
        // Green keeps the knob apart from the grey ring.
        d->setDialColor(QColor(0, 0xC0, 0)); // tell knob from ring clearly
        const QRgb face = TExtDial::ButtonFaceColor().rgb(), red = qRgb(0xFF, 0, 0), knob = qRgb(0, 0xC0, 0);
        QImage img = d->renderImage();
        QCOMPARE(img.size(), QSize(66, 61));
        QCOMPARE(at(img, 32, 1), red);                                    // limit band at the top
        QCOMPARE(at(img, 32, 4), face);                                   // inside the band
        QCOMPARE(at(img, 32, 60), face);                                  // bottom gap of the span
        QCOMPARE(at(img, 50, 50), qRgb(0x80, 0x80, 0x80));                // ring, lower right
        QCOMPARE(at(img, 14, 14), TExtDial::InactiveBorderColor().rgb()); // cap, upper left
        QCOMPARE(at(img, 32, 32), knob);
        // At 127 the pointer stands at 269.4 degrees, just short of straight up, so its dot lies
        // left of the centre column 32.
        QCOMPARE(at(img, 31, 14), red); // pointer dot a hair left of up
        QCOMPARE(at(img, 65, 60), face);

        d->setPosition(0); // pointer to 121 degrees, lower left
        img = d->renderImage();
        QCOMPARE(at(img, 22, 47), red);
        // Once the pointer has moved, the same pixel shows the knob, so the dot is drawn over it.
        QCOMPARE(at(img, 31, 14), knob);
    }
};

// QTEST_MAIN creates the application object that widgets need.
QTEST_MAIN(TestDial)
#include "test_dial.moc"
