#pragma once
#include <QColor>
#include <QFrame>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// A label shows its text as it is, never as markup: a name stored as "<b>Tom's</b> &amp; Co"
// shows those very characters. Applied to every label the functions below create.
void showAsTyped(QObject* control);

// A control created with its given name, owned by `parent`: named<QLabel>(parent, "Label23", text).
// Extra arguments go to the control's constructor before the parent.
template <class W, class... Args>
W* named(QWidget* parent, const char* name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    showAsTyped(w);
    return w;
}

// A control at a fixed place: placed<QLineEdit>(parent, "txtCode", QRect(95, 22, 120, 28)).
// Extra arguments go to the control's constructor before the parent.
template <class W, class... Args>
W* placed(QWidget* parent, const char* name, const QRect& geometry, Args&&... args)
{
    auto* w = named<W>(parent, name, std::forward<Args>(args)...);
    w->setGeometry(geometry);
    return w;
}

// A button with its caption and tooltip; autoDefault off, so Enter never presses it unfocused.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {});
// The same button at a fixed place.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// A label with its caption.
QLabel* label(QWidget* parent, const char* name, const QString& caption = {});
// A label at a fixed place.
QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
// A sunken panel at a fixed place: a label that shows a figure or a looked-up text.
QLabel* panel(QWidget* parent, const char* name, const QRect& geometry);
// A text box of at most `maxLength` characters (0 = no limit), a character never taken in part
// (ui/LengthLimit.h).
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

// How FocusHighlight marks the box that has the focus.
struct FocusLook {
    enum class Select {
        AfterClick,  // the whole text selected once the click that brought the focus has placed the cursor
        AtOnce,      // the whole text selected as the focus arrives (a click then places the cursor)
        None,
    };
    Select select = Select::AfterClick;
    // When set: a two-pixel border of this colour while the box has the focus.
    std::function<QColor()> border;
    // The boxes have no frame but while they have the focus.
    bool frameOnFocus = false;
};

// The focus highlight of entry boxes. By default the whole text is selected on focus and the boxes
// keep their frame (a frameless disabled box would vanish into the window); the style's focus
// frame marks the box that has the focus. A window with a look of its own passes a FocusLook.
class FocusHighlight : public QObject {
    Q_OBJECT
public:
    FocusHighlight(QObject* owner, const QList<QLineEdit*>& boxes, FocusLook look = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusLook look_;
};

}  // namespace ui
