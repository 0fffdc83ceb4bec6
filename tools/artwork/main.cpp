// Draws the edition pictures that the start, log-in and about windows show: for every edition a
// background and a logo, and the Start / Exit pictures of the start window. Everything is drawn
// here from the edition table (theme colour, name, tagline), so the artwork is our own.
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

// Sizes as the windows show them (the windows scale a picture into its frame).
constexpr QSize BackgroundSize(560, 340);
constexpr QSize LogoSize(270, 110);
constexpr QSize ButtonSize(64, 64);
constexpr int JpegQuality = 82;

QColor fromBgr(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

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

QImage background(const Palette& p, const QString& title, const QString& tagline)
{
    QImage img(BackgroundSize, QImage::Format_RGB32);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, img.width(), img.height());
    sky.setColorAt(0.0, p.light);
    sky.setColorAt(0.55, p.main);
    sky.setColorAt(1.0, p.dark);
    g.fillRect(img.rect(), sky);

    // Soft rings and a band of ledger lines.
    g.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        QColor c = Qt::white;
        c.setAlpha(18 + 6 * i);
        g.setBrush(c);
        const int r = 220 - 36 * i;
        g.drawEllipse(QPoint(img.width() - 60, 40 + 10 * i), r, r);
    }
    QColor line = Qt::white;
    line.setAlpha(40);
    g.setPen(QPen(line, 1));
    for (int y = img.height() - 110; y < img.height() - 10; y += 12) g.drawLine(24, y, img.width() - 24, y);

    // A small bar chart.
    g.setPen(Qt::NoPen);
    const int heights[] = {40, 64, 52, 88, 76, 110};
    for (int i = 0; i < 6; ++i) {
        QColor c = Qt::white;
        c.setAlpha(90 + 20 * i);
        g.setBrush(c);
        g.drawRoundedRect(QRectF(img.width() - 230 + i * 34, img.height() - 30 - heights[i], 22, heights[i]), 3, 3);
    }

    QFont big(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    g.setFont(big);
    g.setPen(Qt::white);
    g.drawText(QRect(28, 28, img.width() - 56, 60), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!tagline.isEmpty()) {
        QFont small(QStringLiteral("DejaVu Sans"), 12);
        g.setFont(small);
        g.drawText(QRect(30, 88, img.width() - 60, 30), Qt::AlignLeft | Qt::AlignVCenter, tagline);
    }
    return img;
}

QImage logo(const Palette& p, const QString& title)
{
    QImage img(LogoSize, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(10, 10, img.height() - 20, img.height() - 20);
    QLinearGradient fill(mark.topLeft(), mark.bottomRight());
    fill.setColorAt(0, p.light);
    fill.setColorAt(1, p.dark);
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    g.drawRoundedRect(mark, 16, 16);
    g.setPen(Qt::white);
    g.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
    g.drawText(mark, Qt::AlignCenter, QStringLiteral("K"));
    g.setPen(p.main.darker(130));
    g.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
    g.drawText(QRectF(mark.right() + 10, 0, img.width() - mark.right() - 14, img.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, title);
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
        QString tagline = e.tagline.value_or(QString());
        tagline.replace(QStringLiteral("&&"), QStringLiteral("&"));
        ok &= save(background(p, e.key, tagline), out.filePath(e.backgroundPicture));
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
