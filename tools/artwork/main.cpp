// Draws the edition pictures that the start, log-in and about windows show: for every edition a
// background and a logo, and the Start / Exit pictures of the start window. Everything is drawn
// here from the edition table (theme colour, name), so the artwork is our own.
//
//   korvana_artwork <output folder>
//
// The output is committed under resources/pictures and embedded into the program.
#include "core/Edition.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cstdio>

namespace {

// Sizes as the start window shows them (background 640 x 420, logo 180 x 180, Start and Exit
// 44 x 44, drawn larger so they stay sharp); the log-in and about windows scale them down.
constexpr QSize BackgroundSize(640, 420);
constexpr QSize LogoSize(180, 180);
constexpr QSize ButtonSize(64, 64);
constexpr int JpegQuality = 82;

QColor fromBgr(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The colour a picture family is drawn in: the "Black" pictures are drawn in dark greys whatever
// the edition's theme colour.
struct Palette {
    QColor main;
    QColor light;
    QColor dark;
};

Palette paletteFor(const QColor& base, bool black)
{
    if (black) return {QColor(48, 48, 52), QColor(110, 110, 118), QColor(14, 14, 16)};
    return {base, base.lighter(160), base.darker(220)};
}

bool save(const QImage& image, const QString& path)
{
    if (!image.save(path, "JPG", JpegQuality)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The window background: the theme colour at the top fading to a light tint at the bottom,
// where the start window's black Start and Exit captions sit.
QImage background(const Palette& p, const QString& title)
{
    QImage img(BackgroundSize, QImage::Format_RGB32);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, img.height());
    sky.setColorAt(0.0, p.dark);
    sky.setColorAt(0.45, p.main);
    sky.setColorAt(0.75, p.light);
    sky.setColorAt(1.0, QColor(248, 248, 250));
    g.fillRect(img.rect(), sky);

    // Soft rings in the upper right corner.
    g.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        QColor c = Qt::white;
        c.setAlpha(14 + 6 * i);
        g.setBrush(c);
        const int r = 230 - 38 * i;
        g.drawEllipse(QPoint(img.width() - 70, 30 + 8 * i), r, r);
    }

    // A small bar chart on the right.
    const int heights[] = {46, 72, 58, 98, 84, 124};
    for (int i = 0; i < 6; ++i) {
        QColor c = Qt::white;
        c.setAlpha(80 + 22 * i);
        g.setBrush(c);
        g.drawRoundedRect(QRectF(img.width() - 250 + i * 36, 290 - heights[i], 24, heights[i]), 3, 3);
    }

    // Ledger lines across the light bottom.
    QColor line = p.main;
    line.setAlpha(45);
    g.setPen(QPen(line, 1));
    for (int y = img.height() - 76; y < img.height() - 6; y += 10) g.drawLine(0, y, img.width(), y);

    g.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
    g.setPen(Qt::white);
    g.drawText(QRect(40, 36, img.width() - 80, 56), Qt::AlignLeft | Qt::AlignVCenter, title);
    return img;
}

// The logo: a rounded mark with the program's initial above the edition name.
QImage logo(const Palette& p, const QString& title)
{
    QImage img(LogoSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF mark((img.width() - 112) / 2.0, 14, 112, 112);
    QLinearGradient fill(mark.topLeft(), mark.bottomRight());
    fill.setColorAt(0, p.light);
    fill.setColorAt(1, p.dark);
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawRoundedRect(mark, 22, 22);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("DejaVu Sans"), 54, QFont::Bold));
    g.drawText(mark, Qt::AlignCenter, QStringLiteral("K"));
    g.setPen(p.main.darker(130));
    g.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    g.drawText(QRectF(4, mark.bottom() + 8, img.width() - 8, img.height() - mark.bottom() - 12), Qt::AlignHCenter | Qt::AlignTop,
               title);
    return img;
}

// Start (arrow to the right) and Exit (arrow to the left) pictures.
QImage button(const Palette& p, bool right)
{
    QImage img(ButtonSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(img.width() * 0.35, img.height() * 0.3), img.width() * 0.7);
    fill.setColorAt(0, p.light);
    fill.setColorAt(1, p.dark);
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawEllipse(QRectF(3, 3, img.width() - 6, img.height() - 6));
    const double w = img.width(), h = img.height();
    QPainterPath arrow;
    if (right) {
        arrow.moveTo(w * 0.30, h * 0.42);
        arrow.lineTo(w * 0.52, h * 0.42);
        arrow.lineTo(w * 0.52, h * 0.28);
        arrow.lineTo(w * 0.76, h * 0.50);
        arrow.lineTo(w * 0.52, h * 0.72);
        arrow.lineTo(w * 0.52, h * 0.58);
        arrow.lineTo(w * 0.30, h * 0.58);
    } else {
        arrow.moveTo(w * 0.70, h * 0.42);
        arrow.lineTo(w * 0.48, h * 0.42);
        arrow.lineTo(w * 0.48, h * 0.28);
        arrow.lineTo(w * 0.24, h * 0.50);
        arrow.lineTo(w * 0.48, h * 0.72);
        arrow.lineTo(w * 0.48, h * 0.58);
        arrow.lineTo(w * 0.70, h * 0.58);
    }
    arrow.closeSubpath();
    g.setBrush(Qt::white);
    g.drawPath(arrow);
    return img;
}

// The Start / Exit picture family of an edition's theme colour: file names begin with the
// colour word; the "Black" family serves the editions whose background is not one of the three
// coloured ones.
struct ButtonFamily {
    QString prefix;
    QColor colour;
    bool black;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvana_artwork <output folder>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "could not create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (const core::EditionRow& e : core::editionTable()) {
        const bool black = e.backgroundPicture.contains(QStringLiteral("Black"));
        const Palette p = paletteFor(fromBgr(e.themeColor), black);
        ok &= save(background(p, e.key), out.filePath(e.backgroundPicture));
        ok &= save(logo(p, e.key), out.filePath(e.logoPicture));
    }

    const auto& table = core::editionTable();
    auto themeOf = [&](int i) { return fromBgr(table.at(i).themeColor); };
    const ButtonFamily families[] = {
        {QStringLiteral("Blue"), themeOf(0), false},
        {QStringLiteral("Red"), themeOf(1), false},
        {QStringLiteral("green"), themeOf(2), false},
        {QStringLiteral("Black"), QColor(), true},
    };
    for (const ButtonFamily& f : families) {
        const Palette p = paletteFor(f.colour, f.black);
        ok &= save(button(p, true), out.filePath(f.prefix + QStringLiteral("-right.jpg")));
        ok &= save(button(p, false), out.filePath(f.prefix + QStringLiteral("-left.jpg")));
    }
    return ok ? 0 : 1;
}
