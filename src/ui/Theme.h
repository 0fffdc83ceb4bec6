#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

class QApplication;
class QWidget;
class QLabel;
class QPixmap;

namespace core {
class AppState;
}

namespace ui {

// The program's style, set once where the program (or a test program) starts: the platform's
// own, in which every control that takes the keyboard shows that it has it, however the focus
// came. The platform's style marks a focused check box, option button, push button or drop-down
// only after a Tab; the Enter chains and the windows move the focus by code, and a box reached so
// would show nothing, and what the user types there would vanish without a sign.
void useProgramStyle(QApplication& app);

// The edition colour from its stored 0x00BBGGRR value (low byte red).
QColor colorFromBgr(uint32_t bgr);
// The theme colour of the running edition (a neutral blue before the start routine ran).
QColor themeColor(const core::AppState& state);

// Fills a shape (a QFrame or any widget) with a colour.
void fillShape(QWidget* shape, const QColor& color);
// Sets a label's text colour.
void setTextColor(QWidget* label, const QColor& color);
// Sets a widget's background colour.
void setBackColor(QWidget* widget, const QColor& color);

// A caption as a label shows it: "&&" is one "&".
QString labelText(const QString& caption);

// Full path of a picture in the data folder's dt/Pic folder.
QString picturePath(const core::AppState& state, const QString& fileName);
// Loads a picture of dt/Pic into a label; a missing file leaves the label empty.
void showPicture(QLabel* image, const core::AppState& state, const QString& fileName);

}  // namespace ui
