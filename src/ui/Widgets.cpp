/*
 * Helpers that create named widgets with the program's usual settings and act on several widgets
 * at once. FocusHighlight is an event filter installed on line edits. On focus-in it can show a
 * frame or a coloured border and select the text, and on focus-out it removes them. Text is
 * selected only when KeyRules::userLeft accepts the focus reason.
 */
#include "ui/Widgets.h"

#include "ui/KeyRules.h"
#include "ui/LengthLimit.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace ui {

void showAsTyped(QObject* control)
{
    // Any object that is not a QLabel is left untouched. With plain text format, markup in a
    // label's text is shown literally.
    if (auto* l = qobject_cast<QLabel*>(control)) l->setTextFormat(Qt::PlainText);
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip)
{
    auto* b = named<QPushButton>(parent, name, caption);
    b->setToolTip(tip);
    // Turning autoDefault off stops a focused button from becoming the dialog's default button,
    // which Enter would press.
    b->setAutoDefault(false);
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* b = button(parent, name, caption);
    b->setGeometry(geometry);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) { return named<QLabel>(parent, name, caption); }

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* l = label(parent, name, caption);
    l->setGeometry(geometry);
    return l;
}

QLabel* panel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* l = label(parent, name, QString(), geometry);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, int maxLength)
{
    auto* b = named<QLineEdit>(parent, name);
    limitLength(b, maxLength);
    return b;
}

QFrame* makeShape(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = named<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setGeometry(geometry);
    // Lowering the frame puts it beneath its siblings, so controls placed over it stay visible and
    // clickable.
    f->lower();
    return f;
}

// This is the layout variant: it takes a fixed height, no geometry, and is not lowered.
QFrame* makeShape(QWidget* parent, const char* name, int height)
{
    auto* f = named<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFixedHeight(height);
    return f;
}

QFrame* overlayShape(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = named<QFrame>(parent, name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Plain);
    f->setGeometry(geometry);
    // The frame is drawn over its siblings, but mouse events pass through it to the controls
    // underneath.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

void paintShapes(std::initializer_list<QWidget*> shapes, const QColor& color)
{
    for (QWidget* shape : shapes) {
        fillShape(shape, color);
        // The text colour is set to the fill colour, so any caption on the shape is drawn in that
        // same colour.
        setTextColor(shape, color);
    }
}

QLabel* makeTitle(QWidget* parent, const char* name, const QString& text, int pointSize)
{
    auto* l = named<QLabel>(parent, name, text);
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* makeBand(QWidget* parent, const char* name, int height)
{
    auto* l = named<QLabel>(parent, name);
    l->setFixedHeight(height);
    // Auto-fill makes the band paint its palette's Window colour.
    l->setAutoFillBackground(true);
    return l;
}

void setEnabledAll(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* w : widgets) w->setEnabled(enabled);
}

void hideAll(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets) w->hide();
}

FocusHighlight::FocusHighlight(QObject* owner, const QList<QLineEdit*>& boxes, FocusLook look)
    : QObject(owner), look_(std::move(look))
{
    for (QLineEdit* b : boxes) {
        // With frameOnFocus set, each box starts without a frame and shows one only while it has
        // the focus.
        if (look_.frameOnFocus) b->setFrame(false);
        b->installEventFilter(this);
    }
}

bool FocusHighlight::eventFilter(QObject* watched, QEvent* event)
{
    auto* b = qobject_cast<QLineEdit*>(watched);
    // Objects that are not QLineEdit pass straight to the base filter.
    if (!b) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (look_.frameOnFocus) b->setFrame(true);
        // look_.border is read again on each focus-in.
        if (look_.border) b->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid %1; }").arg(look_.border().name()));
        // The focus coming back with the window (after a notice, another window or a popup) is not
        // the user entering the box: the typing goes on where it stood, nothing is selected.
        if (!KeyRules::userLeft(static_cast<QFocusEvent*>(event)->reason())) return QObject::eventFilter(watched, event);
        // AfterClick defers the selection to the event loop, so the mouse press that gave the
        // focus is handled before the text is selected.
        if (look_.select == FocusLook::Select::AtOnce) b->selectAll();
        else if (look_.select == FocusLook::Select::AfterClick) QTimer::singleShot(0, b, [b] { b->selectAll(); });
    } else if (event->type() == QEvent::FocusOut) {
        if (look_.frameOnFocus) b->setFrame(false);
        // Clearing the box's whole style sheet on focus-out removes the border set on focus-in.
        if (look_.border) b->setStyleSheet(QString());
    }
    // The base result is returned on every path, so the focus event always reaches the box.
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
