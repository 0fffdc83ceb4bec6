#include "ui/InputRules.h"

#include "ui/ScreenFit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

const char* const RulesName = "inputRules";

// A drop-down, a date box or a number box: boxes whose choice the wheel would change.
bool isChoiceBox(QObject* object) { return qobject_cast<QComboBox*>(object) || qobject_cast<QAbstractSpinBox*>(object); }

// A key held with others (Shift, Ctrl, Alt, ...), which does nothing of itself: held for the
// wheel, it leaves the view where the wheel takes it.
bool isModifier(int key)
{
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

// The input rules of every window, one filter over the whole program.
class InputRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType()) return false;
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Polish:
            // The wheel passing over a box gives it no focus (so no leave rule of the box the
            // user is in runs): the box takes the focus by Tab or a click.
            if (isChoiceBox(control) && control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
            break;
        case QEvent::Wheel:
            // The wheel over a box the user has not opened passes it by, to the scroll area
            // round it (the window scrolls) or to the window (nothing happens). A box in an
            // opened list (the calendar's year) keeps it.
            if (isChoiceBox(control) && control->window()->windowType() != Qt::Popup) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::FocusIn: focusArrived(*control, static_cast<QFocusEvent*>(event)->reason()); break;
        case QEvent::KeyPress:
            if (control == QApplication::focusWidget() && !isModifier(static_cast<QKeyEvent*>(event)->key()))
                keyArriving(*control);
            break;
        default: break;
        }
        return false;
    }
};

}  // namespace

void installInputRules(QApplication& app)
{
    if (app.findChild<QObject*>(QString::fromLatin1(RulesName), Qt::FindDirectChildrenOnly)) return;
    auto* rules = new InputRules(&app);
    rules->setObjectName(QString::fromLatin1(RulesName));
    app.installEventFilter(rules);
}

}  // namespace ui
