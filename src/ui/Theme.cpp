#include "ui/Theme.h"

#include "core/AppState.h"

#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace ui {

QColor colorFromBgr(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

QColor themeColor(const core::AppState& state) { return colorFromBgr(state.ThemeColor().value_or(14649374u)); }

void fillShape(QWidget* shape, const QColor& color) { setBackColor(shape, color); }

void setTextColor(QWidget* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    label->setPalette(p);
}

void setBackColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QString labelText(const QString& caption)
{
    QString out = caption;
    out.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

QString picturePath(const core::AppState& state, const QString& fileName)
{
    return QDir(state.settings().resolvedDataDir()).filePath(QStringLiteral("dt/Pic/") + fileName);
}

void showPicture(QLabel* image, const core::AppState& state, const QString& fileName)
{
    QPixmap pm;
    if (!fileName.isEmpty() && pm.load(picturePath(state, fileName))) {
        image->setPixmap(pm);
        image->setScaledContents(true);
    } else {
        image->setPixmap(QPixmap());
    }
}

}  // namespace ui
