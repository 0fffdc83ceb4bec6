#pragma once
#include <QColor>
#include <QFrame>
#include <QObject>
#include <QRect>
#include <QString>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// A control created with its given name, owned by `parent`: named<QLabel>(parent, "Label23", text).
// Extra arguments go to the control's constructor before the parent.
template <class W, class... Args>
W* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A button with its caption and tooltip; autoDefault off, so Enter never presses it unfocused.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {});
// A label with its caption.
QLabel* label(QWidget* parent, const char* name, const QString& caption = {});
// A label at a fixed place.
QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// A text box of at most `maxLength` characters (0 = no limit).
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 0);

// A shape: a plain box frame, at a fixed place or (without geometry) a band of the given height.
QFrame* makeShape(QWidget* parent, const char* name, const QRect& geometry);
QFrame* makeShape(QWidget* parent, const char* name, int height = 6);
// A shape drawn over the controls placed before it; the pointer passes through it to the window.
QFrame* overlayShape(QWidget* parent, const char* name, const QRect& geometry);

// Shapes filled and bordered in a colour (the theme).
void paintShapes(std::initializer_list<QWidget*> shapes, const QColor& color);

// A window title label: bold, in the given point size.
QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pointSize = 16);
// A title band: a label of fixed height that paints its background (the theme colour).
QLabel* makeBand(QWidget* parent, const char* name, int height = 8);

void setEnabledAll(std::initializer_list<QWidget*> widgets, bool enabled);
void hideAll(std::initializer_list<QWidget*> widgets);

// The focus highlight of entry boxes: on focus the whole text is selected. The boxes keep their
// frame (a frameless disabled box would vanish into the window); the style's focus frame marks
// the box that has the focus.
class FocusHighlight : public QObject {
    Q_OBJECT
public:
    explicit FocusHighlight(QObject* owner, std::initializer_list<QLineEdit*> boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
