/*
 * Provides the look shared by the program's windows. It installs an application style that draws a
 * focused button, check box, option button or combo box with the keyboard focus mark however the
 * focus arrived. It also converts a stored 0x00BBGGRR integer to a QColor and sets palette roles
 * for text and background. Pictures are loaded from the data folder's dt/Pic directory.
 */
#include "ui/Theme.h"

#include "core/AppState.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace ui {

namespace {

// The platform's style (the one the application would have taken, or the one it was told to
// take), drawing a focused control with its focus mark as after a move by Tab.
class FocusShownStyle : public QProxyStyle {
public:
    // Only the three button elements are redrawn. If another element comes in, or drawnFocused
    // draws nothing, the base style draws the original option.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        const bool button = element == CE_CheckBox || element == CE_RadioButton || element == CE_PushButton;
        if (!button || !drawnFocused<QStyleOptionButton>(option, [&](const QStyleOption* shown) {
                QProxyStyle::drawControl(element, shown, painter, widget);
            }))
            QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Only combo boxes are redrawn; every other complex control goes straight to the base style.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ComboBox || !drawnFocused<QStyleOptionComboBox>(option, [&](const QStyleOption* shown) {
                // The cast is valid because `shown` points to a QStyleOptionComboBox, which
                // derives from QStyleOptionComplex.
                QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(shown), painter, widget);
            }))
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // Draws a focused control's option as after a keyboard move; false (nothing drawn) for a
    // control without the focus or an option of another kind.
    template <class Option, class Draw>
    static bool drawnFocused(const QStyleOption* option, const Draw& draw)
    {
        const auto* typed = qstyleoption_cast<const Option*>(option);
        if (!typed || !(typed->state & State_HasFocus)) return false;
        // The flag is added to a copy, so the caller's option is left unchanged.
        Option shown = *typed;
        shown.state |= State_KeyboardFocusChange;
        draw(&shown);
        return true;
    }
};

}  // namespace

// QApplication takes ownership of the style. A QProxyStyle built without a base style wraps the
// application's default style.
void useProgramStyle(QApplication& app) { app.setStyle(new FocusShownStyle); }

QColor colorFromBgr(uint32_t bgr)
{
    // The low byte is red and the top byte is ignored. For example, 0x0000FF gives (255,0,0) and
    // 0xFF0000 gives (0,0,255).
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// When the state holds no theme colour, a fixed default value is converted instead.
QColor themeColor(const core::AppState& state) { return colorFromBgr(state.ThemeColor().value_or(14649374u)); }

void fillShape(QWidget* shape, const QColor& color) { setBackColor(shape, color); }

// Three roles are set so the colour applies whether the widget paints its text as a label, an
// editor or a button.
void setTextColor(QWidget* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    label->setPalette(p);
}

// Without autoFillBackground the Window role would not be painted behind a plain widget or frame.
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
    // For example, "Save && Exit" becomes "Save & Exit". A single "&", as in "&Add", is kept.
    out.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return out;
}

QString picturePath(const core::AppState& state, const QString& fileName)
{
    // For example, "logo.png" resolves to <data dir>/dt/Pic/logo.png.
    return QDir(state.settings().resolvedDataDir()).filePath(QStringLiteral("dt/Pic/") + fileName);
}

void showPicture(QLabel* image, const core::AppState& state, const QString& fileName)
{
    QPixmap pm;
    // An empty name or a failed load clears any earlier picture. A loaded picture is stretched to
    // the label's size.
    if (!fileName.isEmpty() && pm.load(picturePath(state, fileName))) {
        image->setPixmap(pm);
        image->setScaledContents(true);
    } else {
        image->setPixmap(QPixmap());
    }
}

}  // namespace ui
