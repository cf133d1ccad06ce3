/*
 * Paints every picture of the tool with QPainter rather than loading images. PlatformPicture is a
 * widget that paints either a robot figure or a ring of modules in a fixed 290 x 420 drawing
 * space, scaled to its size. Its title comes from a combo box item or from the platform's fixed
 * name, and kv::PlatformHasServo chooses which modules it draws. Each free function makes a fresh
 * pixmap, fills it white or transparent, draws on it and returns it, so the caller owns the result
 * and calls share nothing. drawModule and drawController are the pieces both layouts use.
 */
#include "pictures.h"

#include "core/platform.h"

#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QColor Black(0, 0, 0);

// The module body is 26 x 20 times s, centred on c. The number's pixel size is 11 times s but
// never under 8, so s = 0.8 gives int(8.8) = 8.
void drawModule(QPainter &p, QPointF c, int id, qreal s) {
    const QRectF r(c.x() - 13 * s, c.y() - 10 * s, 26 * s, 20 * s);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0xff, 0xc8, 0x3c));
    p.drawRoundedRect(r, 4 * s, 4 * s);
    p.setPen(Black);
    QFont f = p.font();
    f.setPixelSize(std::max(8, int(11 * s)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString::number(id));
}

// A blue rounded box with the label centred; the painter's scale sizes it along with the rest of
// the drawing.
void drawController(QPainter &p, QRectF r) {
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.5));
    p.setBrush(QColor(0x3a, 0x6e, 0xb4));
    p.drawRoundedRect(r, 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("KVC"));
}

// A platform's robot as a figure with the IDs of the modules it carries.
class PlatformPicture : public QWidget {
  public:
    // names is not owned and may be null. Its item texts are read at every paint, so a renamed
    // item shows at the next repaint.
    PlatformPicture(uint8_t code, const QComboBox *names, QWidget *parent)
        : QWidget(parent), code_(code), names_(names) {}

  protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        // One factor for both axes keeps the figure's proportions: a 580 x 420 widget gives min(2,
        // 1) = 1, so the drawing stays 290 wide, at the left.
        const qreal s = std::min(width() / 290.0, height() / 420.0);
        p.scale(s, s);

        QString title;
        const int index = kv::PlatformIndex(code_);
        // The combo box item at the platform's index becomes the title when it exists and has
        // non-blank text. Otherwise, as with an item of only spaces, the fixed name is used.
        if (names_ && index < names_->count())
            title = names_->itemText(index);
        if (title.trimmed().isEmpty())
            title = QString::fromLatin1(kv::PlatformFixedName(index).data(),
                                        qsizetype(kv::PlatformFixedName(index).size()));
        QFont f = p.font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Black);
        p.drawText(QRectF(0, 6, 290, 22), Qt::AlignHCenter | Qt::AlignVCenter, title);

        // Module IDs 0 to 30 are asked for in turn, so ids comes out ascending.
        std::vector<int> ids;
        for (int id = 0; id < 31; ++id)
            if (kv::PlatformHasServo(code_, id))
                ids.push_back(id);

        // Only codes 1, 8 and 101 use the figure; every other code uses the ring.
        if (code_ == 1 || code_ == 8 || code_ == 101)
            humanoid(p, ids);
        else
            ring(p, ids);
    }

  private:
    // Two arms of three modules, two legs of five, and the 17th module at the neck.
    void humanoid(QPainter &p, const std::vector<int> &ids) {
        // Indexed by module ID: 0-2 and 3-5 are the arms, 6-10 and 11-15 the legs, and 16 the
        // neck.
        static const QPointF at[17] = {{92, 126},  {76, 176},  {66, 226},  {198, 126}, {214, 176}, {224, 226},
                                       {122, 214}, {117, 250}, {113, 290}, {110, 330}, {106, 368}, {168, 214},
                                       {173, 250}, {177, 290}, {180, 330}, {184, 368}, {145, 100}};
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdd, 0xdd, 0xdd));
        p.drawEllipse(QPointF(145, 68), 24, 22); // head
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 8, Qt::SolidLine, Qt::RoundCap));
        // Each row lists the positions along one limb. -1 ends a shorter row, and the loop stops
        // at the first -1, so an arm draws two segments and a leg four.
        const int chains[4][5] = {
            {0, 1, 2, -1, -1}, {3, 4, 5, -1, -1}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}};
        // The limb lines are drawn whether or not the platform has those modules.
        for (const auto &chain : chains)
            for (int k = 0; k + 1 < 5 && chain[k + 1] >= 0; ++k)
                p.drawLine(at[chain[k]], at[chain[k + 1]]);
        // Drawn after the limbs and before the modules, so it covers the line ends and the modules
        // sit on top of it.
        drawController(p, QRectF(112, 118, 66, 80));
        // IDs from 17 up have no place in the figure and are not drawn.
        for (int id : ids)
            if (id < 17)
                drawModule(p, at[id], id, 1.0);
    }

    // The modules around the controller, each joined to it by its cable.
    void ring(QPainter &p, const std::vector<int> &ids) {
        // The modules sit on an ellipse around (145, 220), with a radius of 110 across and 150
        // down.
        const QPointF c(145, 220);
        const qreal rx = 110, ry = 150;
        std::vector<QPointF> pos;
        for (size_t k = 0; k < ids.size(); ++k) {
            // The first module is at the top and the rest follow clockwise on screen, since y
            // grows downward. With four IDs the points are (145, 70), (255, 220), (145, 370) and
            // (35, 220). With no IDs the loop never runs, so nothing divides by zero.
            const qreal a = -M_PI / 2 + 2 * M_PI * qreal(k) / qreal(ids.size());
            pos.emplace_back(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
        }
        // Cables are drawn first so that the controller and the modules cover their ends.
        p.setPen(QPen(QColor(0x99, 0x99, 0x99), 2));
        for (const QPointF &q : pos)
            p.drawLine(c, q);
        drawController(p, QRectF(c.x() - 34, c.y() - 22, 68, 44));
        // With more than 20 modules each is shrunk to 0.8, so neighbours overlap less.
        const qreal s = ids.size() > 20 ? 0.8 : 1.0;
        for (size_t k = 0; k < ids.size(); ++k)
            drawModule(p, pos[k], ids[k], s);
    }

    uint8_t code_;
    const QComboBox *names_;
};

} // namespace

namespace kvdesk {

// ---- the self-diagnosis page ----

QWidget *newPlatformPicture(uint8_t code, const QComboBox *names, QWidget *parent) {
    // The parent takes ownership in the usual Qt way; with a null parent the caller owns the
    // widget.
    return new PlatformPicture(code, names, parent);
}

QPixmap logoPicture(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The head's centre is in the middle horizontally and 30 above the middle vertically. For 200
    // x 200 it is (100, 70): the head spans 50-150 by 30-110, and the name box runs from y 120 to
    // 160.
    const QPointF c(size.width() / 2.0, size.height() / 2.0 - 30);
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 3));
    p.setBrush(QColor(0xe8, 0xee, 0xf8));
    p.drawRoundedRect(QRectF(c.x() - 50, c.y() - 40, 100, 80), 18, 18); // robot head
    p.setBrush(QColor(0xff, 0xc8, 0x3c));
    p.drawEllipse(QPointF(c.x() - 20, c.y() - 5), 10, 10);
    p.drawEllipse(QPointF(c.x() + 20, c.y() - 5), 10, 10);
    p.drawLine(QPointF(c.x(), c.y() - 40), QPointF(c.x(), c.y() - 58));
    p.drawEllipse(QPointF(c.x(), c.y() - 62), 4, 4);
    QFont f;
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x40, 0x80));
    p.drawText(QRectF(0, c.y() + 50, size.width(), 40), Qt::AlignCenter, QStringLiteral("KAVENOR"));
    return pm;
}

// The controller board, shown until a port is opened.
QPixmap controllerPicture(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The board is inset 30 at each side and 20 at top and bottom, so it grows with the size.
    const QRectF board(30, 20, size.width() - 60, size.height() - 40);
    p.setPen(QPen(QColor(0x10, 0x40, 0x10), 2));
    p.setBrush(QColor(0x2f, 0x8a, 0x3e));
    p.drawRoundedRect(board, 8, 8);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRect(QRectF(board.center().x() - 25, board.center().y() - 25, 50, 50)); // processor
    p.setBrush(QColor(0xd0, 0xd0, 0xd0));
    // Six connectors at 30-pixel steps, starting 12 inside the board's left edge and 22 above its
    // bottom.
    for (int k = 0; k < 6; ++k)
        p.drawRect(QRectF(board.left() + 12 + k * 30, board.bottom() - 22, 20, 12)); // bus connectors
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(board.left(), board.top() + 6, board.width(), 24), Qt::AlignCenter,
               QStringLiteral("KVC"));
    return pm;
}

// PC, cable and controller: how to connect.
QPixmap connectionPicture(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xdd, 0xe6, 0xf0));
    p.drawRect(QRectF(20, 30, 90, 60)); // screen
    p.drawRect(QRectF(50, 92, 30, 10));
    p.setBrush(QColor(0x2f, 0x8a, 0x3e));
    // The controller stays 110 from the right edge whatever the width, while the PC keeps fixed
    // coordinates on the left.
    p.drawRoundedRect(QRectF(size.width() - 110, 40, 90, 50), 6, 6);
    QPainterPath cable;
    cable.moveTo(110, 60);
    // The cable runs from the screen's right edge at y 60 to the controller's left edge at its
    // middle, y 65. The first control point bows it down and the second bows it up.
    cable.cubicTo(150, 120, size.width() - 150, 0, size.width() - 110, 65);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
    p.drawPath(cable);
    p.setPen(Qt::white);
    p.drawText(QRectF(size.width() - 110, 40, 90, 50), Qt::AlignCenter, QStringLiteral("KVC"));
    return pm;
}

// ---- the window ----

// A plug with its cable: green and joined when the port is open, red and apart when closed.
QPixmap portGlyph(bool open) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = open ? QColor(0x2e, 0x9d, 0x3a) : QColor(0xc8, 0x30, 0x30);
    p.setPen(QPen(c.darker(130), 2));
    p.setBrush(c);
    // Closed, the gap of 4 narrows each half by 2 and moves the right half out: the halves span
    // 2-8 and 16-22, with prongs from 8 to 16. Open, the halves span 2-10 and 14-22, and the
    // prongs run between them from 10 to 14.
    int gap = open ? 0 : 4;
    p.drawRoundedRect(QRectF(2, 8, 8 - gap / 2.0, 8), 2, 2);
    p.drawRoundedRect(QRectF(14 + gap / 2.0, 8, 8 - gap / 2.0, 8), 2, 2);
    p.drawLine(QPointF(10 - gap / 2.0, 10), QPointF(14 + gap / 2.0, 10));
    p.drawLine(QPointF(10 - gap / 2.0, 14), QPointF(14 + gap / 2.0, 14));
    return pm;
}

// Picture of the motion editor: a jointed arm.
QPixmap motionEditorPicture() {
    QPixmap pm(30, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 4, Qt::SolidLine, Qt::RoundCap));
    // The two segments meet at (12, 14); the joints are drawn afterwards so they cover the segment
    // ends.
    p.drawLine(QPointF(5, 26), QPointF(12, 14));
    p.drawLine(QPointF(12, 14), QPointF(24, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0x9a, 0x1a));
    p.drawEllipse(QPointF(12, 14), 3.5, 3.5);
    p.drawEllipse(QPointF(24, 8), 3.5, 3.5);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawRect(QRectF(1, 25, 10, 4));
    return pm;
}

// Picture of the action editor: rule lines with an arrow.
QPixmap actionEditorPicture() {
    QPixmap pm(30, 30);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 2, 22, 26), 2, 2);
    p.setPen(QPen(QColor(0x2e, 0x9d, 0x3a), 2));
    // Three rule lines at y 8, 14 and 20; the arrow drawn next overlaps the sheet's lower right
    // corner.
    for (int y : {8, 14, 20})
        p.drawLine(QPointF(7, y), QPointF(19, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x30, 0x30));
    QPainterPath arrow;
    arrow.moveTo(18, 22);
    arrow.lineTo(29, 22);
    arrow.lineTo(24, 28);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return pm;
}

// ---- the remote panel ----

// The remote control itself, 136 x 274, drawn to sit under the key buttons (which lie 4, 19 further
// right and down in the panel than in the picture).
QPixmap remotePicture() {
    QPixmap pm(136, 274);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // A horizontal gradient across the full 136-pixel width, lighter in the middle.
    QLinearGradient body(0, 0, 136, 0);
    body.setColorAt(0, QColor(0x3a, 0x3f, 0x47));
    body.setColorAt(0.5, QColor(0x55, 0x5c, 0x66));
    body.setColorAt(1, QColor(0x33, 0x37, 0x3e));
    p.setPen(QPen(QColor(0x1c, 0x1f, 0x24), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(1.5, 1.5, 133, 271), 20, 20);

    // Infrared window.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x14, 0x1e));
    p.drawRoundedRect(QRectF(52, 6, 32, 8), 4, 4);

    // Direction pad behind LR, U, RR, L, C, R, LA, D, RA.
    p.setBrush(QColor(0x6d, 0x75, 0x80));
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x34), 1));
    // In panel coordinates, after the shift of 4 and 19, the pad's centre is at (72.5, 104.5).
    p.drawEllipse(QPointF(68.5, 85.5), 60, 52);
    p.setBrush(QColor(0x82, 0x8a, 0x96));
    p.drawEllipse(QPointF(68.5, 85.5), 24, 24);

    // Number block.
    p.setBrush(QColor(0x48, 0x4e, 0x57));
    p.drawRoundedRect(QRectF(14, 142, 108, 110), 10, 10);

    // Little grip lines at the bottom.
    p.setPen(QPen(QColor(0x2a, 0x2e, 0x34), 1));
    // Three grip lines, at y 258, 262 and 266.
    for (int y = 258; y <= 266; y += 4)
        p.drawLine(QPointF(50, y), QPointF(86, y));
    return pm;
}

} // namespace kvdesk
