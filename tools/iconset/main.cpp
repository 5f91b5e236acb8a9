// olvy_iconset <repository root>: draws the program's own icons into res/pic: the navigation
// tree's folder and radio icons, the repeater's channel icons and the program icon. Run it after
// changing a drawing and commit the files it writes.
#include "core/base/atomicfile.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Every drawing is made on a 32 x 32 grid and scaled to the size written.
using Drawing = std::function<void(QPainter&)>;

const QColor kInk(70, 74, 80);
const QColor kGrey(128, 132, 138);
const QColor kLight(214, 217, 222);
const QColor kPaper(250, 250, 250);

// The round caps matter for drawPoint too: with a 3 wide pen a point becomes a round dot, which
// manDown uses under its warning stroke.
QPen pen(const QColor& colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The back with its raised tab is drawn first; the front then covers it from y = 14 down, so that
// the darker back shows as a strip above.
void folder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(29, 11);
    back.lineTo(29, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kGrey);
    p.drawPath(back);
    p.setBrush(kLight);
    p.drawRect(QRectF(3, 14, 26, 13));
}

// Builds teeth and disc as one path, so that a single outline runs round the whole wheel, then
// paints the hole over it.
void gear(QPainter& p)
{
    QPainterPath teeth;
    const QPointF c(16, 16);
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        QPainterPath tooth;
        // The tooth is placed above the origin, from radius 14 in to radius 8. The disc has radius
        // 10, so the two overlap by 2 units and leave no gap.
        tooth.addRect(QRectF(-3, -14, 6, 6));
        // The mapping turns the tooth about the origin first and then moves it to the centre; the
        // other order would swing it off the wheel. With i = 2 the angle is 90 degrees and the
        // tooth's middle goes from (0, -11) to (11, 0), then to (27, 16), the right side.
        teeth.addPath(QTransform().translate(c.x(), c.y()).rotateRadians(a).map(tooth));
    }
    teeth.addEllipse(c, 10, 10);
    // With the winding rule the overlaps of teeth and disc stay filled. simplified() then drops
    // the lines inside the shape, which the pen would otherwise draw.
    teeth.setFillRule(Qt::WindingFill);
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey);
    p.drawPath(teeth.simplified());
    p.setBrush(kPaper);
    p.drawEllipse(c, 4, 4);
}

void menuList(QPainter& p)
{
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(4, 3, 24, 26), 3, 3);
    for (int row = 0; row < 4; ++row) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGrey);
        p.drawEllipse(QPointF(9, 9 + row * 5.5), 1.6, 1.6);
        p.setPen(pen(kGrey, 2));
        p.drawLine(QPointF(13, 9 + row * 5.5), QPointF(24, 9 + row * 5.5));
    }
}

void messages(QPainter& p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 4, 26, 18), 5, 5);
    QPainterPath tail;
    tail.moveTo(9, 20);
    tail.lineTo(8, 28);
    tail.lineTo(16, 21);
    tail.closeSubpath();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kLight);
    // united() merges the tail into the bubble, so no outline is drawn where they meet.
    p.drawPath(bubble.united(tail));
    p.setPen(pen(kGrey, 2));
    p.drawLine(QPointF(8, 10), QPointF(24, 10));
    p.drawLine(QPointF(8, 15), QPointF(20, 15));
}

void buttons(QPainter& p)
{
    // Keys 7 wide at steps of 8.5 start at 4, 12.5 and 21, which leaves gaps of 1.5 and ends the
    // grid at 28.
    p.setPen(pen(kInk, 1.2));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            p.setBrush(row == 0 && col == 0 ? kGrey : kLight);
            p.drawRoundedRect(QRectF(4 + col * 8.5, 4 + row * 8.5, 7, 7), 2, 2);
        }
}

void gps(QPainter& p)
{
    QPainterPath pin;
    pin.moveTo(16, 30);
    pin.cubicTo(9, 21, 6, 17, 6, 12);
    // Angles count anticlockwise from the right, so a sweep of -180 from 180 runs over the top,
    // from (6, 12) to (26, 12), where the next curve takes over.
    pin.arcTo(QRectF(6, 2, 20, 20), 180, -180);
    pin.cubicTo(26, 17, 23, 21, 16, 30);
    p.setPen(pen(kInk, 1.5));
    p.setBrush(kGrey);
    p.drawPath(pin);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 12), 4, 4);
}

void manDown(QPainter& p)
{
    // A person lying on the ground, with a mark that something is wrong.
    p.setPen(pen(kGrey, 1.5));
    p.drawLine(QPointF(2, 27), QPointF(30, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(6, 21), 3.2, 3.2);
    p.setPen(pen(kInk, 3));
    p.drawLine(QPointF(10, 22), QPointF(21, 22));
    p.drawLine(QPointF(21, 22), QPointF(28, 24));
    p.drawLine(QPointF(14, 22), QPointF(18, 17));
    p.setPen(pen(QColor(200, 60, 40), 3));
    p.drawLine(QPointF(25, 4), QPointF(25, 11));
    p.drawPoint(QPointF(25, 15.5));
}

// A handheld radio: antenna length, body width and whether it has a display.
void handheld(QPainter& p, qreal antenna, qreal width, bool display)
{
    // Centres the body on x = 16: a width of 12 gives left = 10. The antenna and the display are
    // placed from left and so move with the width.
    const qreal left = 16 - width / 2;
    p.setPen(pen(kInk, 2.2));
    // Drawn before the body, which starts at y = 9 and covers the foot of the antenna. An antenna
    // of 8 reaches up to y = 2.
    p.drawLine(QPointF(left + 3, 10), QPointF(left + 3, 10 - antenna));
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(left, 9, width, 21), 3, 3);
    if (display) {
        p.setBrush(QColor(150, 200, 225));
        p.drawRect(QRectF(left + 2.5, 12, width - 5, 5));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kLight);
    for (int row = 0; row < 3; ++row)
        p.drawRect(QRectF(left + 2.5, 20 + row * 3, width - 5, 1.5));
}

void radioL(QPainter& p)
{
    handheld(p, 8, 12, true);
}
void radioZ(QPainter& p)
{
    handheld(p, 4, 13, true);
}
void radioN(QPainter& p)
{
    handheld(p, 7, 9, false);
}

void radioM(QPainter& p)
{
    // A mobile: a wide set with a front panel and a cord.
    p.setPen(pen(kInk, 1.2));
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(2, 10, 28, 13), 2, 2);
    p.setBrush(QColor(150, 200, 225));
    p.drawRect(QRectF(5, 13, 11, 5));
    p.setBrush(kLight);
    p.drawEllipse(QPointF(23, 16.5), 3.5, 3.5);
    p.setPen(pen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath cord;
    cord.moveTo(8, 23);
    cord.cubicTo(8, 29, 14, 29, 15, 27);
    p.drawPath(cord);
}

// Channel icons: the kind's wave on a tile, the active channel's tile in the highlight colour.
void channelTile(QPainter& p, bool active)
{
    p.setPen(pen(active ? QColor(20, 90, 170) : kInk, 1.2));
    p.setBrush(active ? QColor(200, 225, 250) : kPaper);
    p.drawRoundedRect(QRectF(2, 4, 28, 24), 4, 4);
}

// Draws two full periods between x = 5 and x = 27, within top and bottom. For 9 and 23 the middle
// is 16 and the amplitude 7; at x = 10.5 the sine's argument is pi and the curve is back at 16.
// The minus sign makes the wave rise first, as y grows downwards.
void sineWave(QPainter& p, qreal top, qreal bottom, const QColor& colour)
{
    QPainterPath wave;
    const qreal mid = (top + bottom) / 2;
    const qreal amp = (bottom - top) / 2;
    wave.moveTo(5, mid);
    for (qreal x = 5; x <= 27; x += 0.5)
        wave.lineTo(x, mid - amp * std::sin((x - 5) / 22 * 4 * M_PI));
    p.setPen(pen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

void squareWave(QPainter& p, qreal top, qreal bottom, const QColor& colour)
{
    QPainterPath wave;
    wave.moveTo(5, bottom);
    qreal x = 5;
    bool high = false;
    while (x < 27) {
        // At the x where the last level ended this draws the upright edge; the lineTo after the
        // step draws the level itself. The limit of 27 keeps the path within the tile.
        wave.lineTo(x, high ? top : bottom);
        x = std::min<qreal>(x + 5.5, 27);
        wave.lineTo(x, high ? top : bottom);
        high = !high;
    }
    p.setPen(pen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
}

const QColor kAnalog(30, 140, 60);
const QColor kDigital(30, 90, 190);

// Kind 1 gives the sine, kind 2 the square wave and other values both, one above the other in
// lower bands. The arguments are captured by value because the drawing runs after this call has
// returned.
Drawing channel(int kind, bool active)
{
    return [kind, active](QPainter& p) {
        channelTile(p, active);
        if (kind == 1)
            sineWave(p, 9, 23, kAnalog);
        else if (kind == 2)
            squareWave(p, 9, 23, kDigital);
        else {
            sineWave(p, 7, 15, kAnalog);
            squareWave(p, 18, 25, kDigital);
        }
    };
}

void program(QPainter& p)
{
    // The program: a radio on a blue tile, sending.
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(40, 120, 200));
    tile.setColorAt(1, QColor(20, 70, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(pen(Qt::white, 2));
    p.drawLine(QPointF(10, 12), QPointF(10, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 11, 10, 17), 2, 2);
    p.setBrush(QColor(40, 120, 200));
    p.drawRect(QRectF(9, 13.5, 6, 4));
    p.setPen(pen(Qt::white, 1.8));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 4 + i * 4;
        // Arcs about (17, 16) with radii 4, 8 and 12. drawArc counts in sixteenths of a degree, so
        // these run from -45 to +45 degrees and open to the right.
        p.drawArc(QRectF(17 - r, 16 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

// Scales the 32 unit grid to size, so at 20 pixels one unit is 0.625 pixel. The image starts
// transparent, and the painter is ended before the image is handed out.
QImage render(const Drawing& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is built, which chooses its platform plugin then;
    // offscreen lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    const QDir pic(QFile::decodeName(argv[1]) + QStringLiteral("/res/pic"));
    QDir().mkpath(pic.path());
    struct Icon {
        const char* name;
        Drawing draw;
    };
    const Icon icons[] = {
        {"grey_folder.ico", folder},
        {"grey_general_settings.ico", gear},
        {"grey_menu.ico", menuList},
        {"grey_messages.ico", messages},
        {"grey_buttons.ico", buttons},
        {"grey_gps.ico", gps},
        {"grey_man_down.ico", manDown},
        {"one_radio_l.ico", radioL},
        {"one_radio_z.ico", radioZ},
        {"one_radio_n.ico", radioN},
        {"one_radio_m.ico", radioM},
        {"analog_chn_def.ico", channel(1, false)},
        {"digital_chn_def.ico", channel(2, false)},
        {"mix_chn_def.ico", channel(3, false)},
        {"analog_chn_hl.ico", channel(1, true)},
        {"digital_chn_hl.ico", channel(2, true)},
        {"mix_chn_hl.ico", channel(3, true)},
    };
    // Encoded in memory and saved as every file of the program is.
    const auto save = [&pic](const QImage& image, const QString& name, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QString reason;
        // The file is touched only after the encoding has succeeded. When the encoding fails
        // reason stays empty, and the message below leaves out the colon.
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format) &&
            olvy::writeFileAtomically(pic.filePath(name), bytes, &reason))
            return true;
        std::fprintf(stderr, "cannot write %s%s%s\n", qPrintable(pic.filePath(name)),
                     reason.isEmpty() ? "" : ": ", qPrintable(reason));
        return false;
    };
    bool ok = true;
    // The tree draws its icons at 20 x 20.
    for (const Icon& icon : icons)
        ok = save(render(icon.draw, 20), QLatin1String(icon.name), "ICO") && ok;
    // save stands to the left of && so that it runs even after an earlier failure; one bad icon
    // does not keep the others from being written.
    ok = save(render(program, 256), QStringLiteral("olvy.png"), "PNG") && ok;
    ok = save(render(program, 48), QStringLiteral("olvy.ico"), "ICO") && ok;
    if (!ok)
        std::fprintf(stderr, "cannot write every icon into %s\n", qPrintable(pic.path()));
    return ok ? 0 : 1;
}
