#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class QLineEdit;
class QWidget;

namespace core {
class MessageService;
}

namespace ui {

// The keyboard rules of one window: Enter chains (Enter moves the focus to the next control,
// never presses a default button), Enter on a focused button clicks it, and the numeric key
// filter of amount, quantity and percentage boxes, which also checks pasted text.
class KeyRules : public QObject {
    Q_OBJECT
public:
    KeyRules(QWidget* window, core::MessageService& messages);

    // Enter in `from` moves the focus to `to`.
    void enterMovesTo(QWidget* from, QWidget* to);
    // Enter in each control moves the focus to the next one in the list.
    void chain(std::initializer_list<QWidget*> controls);
    // Enter in `from` runs an action instead of moving the focus.
    void enterRuns(QWidget* from, std::function<void()> action);

    // Which focus-outs of a box onLeave acts on: the user leaving it (see below), or every one,
    // the focus leaving with the window included.
    enum class Leaving { ByUser, Any };
    // Runs an action when the user leaves `box` for another control of this window (Tab, a click,
    // a move by code). The focus leaving with the window (a message box, another window, a popup)
    // is not the user leaving the box, unless `when` is Leaving::Any. The action is told how the
    // focus left.
    void onLeave(QWidget* box, std::function<void(Qt::FocusReason)> action, Leaving when = Leaving::ByUser);
    void onLeave(QWidget* box, std::function<void()> action, Leaving when = Leaving::ByUser);
    // True when a focus change of this reason is the user's own move, leaving a box (see onLeave)
    // or entering one: not the focus going away or coming back with the window.
    static bool userLeft(Qt::FocusReason reason);
    // Runs an action whenever `box` receives the focus, whatever brought it there.
    void onFocus(QWidget* box, std::function<void()> action);
    // Runs an action whenever the text of `box` changes, typed or set by the window.
    void onChange(QLineEdit* box, std::function<void()> action);

    // Runs `clear` (Cancel clearing the window's boxes) with the window's leave, focus and change
    // actions held back: nothing of what it clears is checked, nothing is computed from boxes
    // half cleared, and nothing is said. The caller brings the window to its state afterwards.
    void quietly(const std::function<void()>& clear);

    // Names the window's Cancel and Exit, once (either may be null where the window has none).
    // The focus leaving a box for either by the user pointing at it (a mouse press, its shortcut
    // key) runs no leave action: Cancel does not check what it is about to clear, nor Exit what it
    // leaves. Tab, Backtab and the window's own moves onto them leave the box as any other move
    // does, so that a step that enables the next box runs. When the focus goes on from there to another
    // control of the window instead, the action held back runs then (back in the box itself, it
    // waits for the box to be left again); a click of Cancel or Exit drops it, and nothing runs
    // while the button is held down (a press let go off the button, which clicks nothing, keeps
    // it). Esc and the close box follow Exit's enabled state (ui::Form).
    void exits(QWidget* cancel, QWidget* exit);
    QWidget* exitControl() const { return exit_; }

    enum class SecondDot { Drop, Refuse, Accept };
    struct Numeric {
        // message: shown when a key other than a digit, ".", Backspace or Enter is typed, and when a
        // key or pasted text would give the number more than four decimals.
        Numeric(QString refusal = {}, int refusalStyle = 64, SecondDot onSecondDot = SecondDot::Drop, bool minus = false,
                QString secondDotRefusal = {})
            : message(std::move(refusal)), style(refusalStyle), secondDot(onSecondDot),
              secondDotMessage(std::move(secondDotRefusal)), allowMinus(minus)
        {}
        QString message;
        int style;
        SecondDot secondDot;
        QString secondDotMessage;  // for SecondDot::Refuse; empty = `message`
        bool allowMinus;
        bool dotKey = true;  // false: the "." key is refused with `message` (a box of whole numbers)
    };
    // Applies the numeric key filter to a box.
    void numeric(QLineEdit* box, Numeric rule);

    // Turns off autoDefault and default on every button of the window, so Enter never presses
    // a button that does not have the focus.
    static void disableDefaultButtons(QWidget* window);
    // disableDefaultButtons, and Enter on any focused button of the window clicks it.
    void adoptButtons(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsText(const Numeric& rule, const QString& text) const;
    bool isCancelOrExit(const QWidget* control) const;
    // True when the focus moved because the user pointed at the control it went to: a mouse
    // press on it, or its shortcut key.
    static bool pointsAt(Qt::FocusReason reason);
    // The focus moved on from Cancel or Exit: the leave action held back runs, or waits.
    void focusMoved(QWidget* now);
    // A mouse button let go over Cancel or Exit without clicking it: what it held back is held back
    // again.
    void letGoOff(QObject* watched, QEvent* event);
    // The window closed: nothing held back stays for when it is shown again.
    void dropHeldBack(QObject* watched, QEvent* event);
    void onEdited(QLineEdit* box, const QString& text);

    QWidget* window_;
    core::MessageService& messages_;
    QHash<QObject*, QPointer<QWidget>> next_;
    QHash<QObject*, std::function<void()>> actions_;
    QHash<QObject*, Numeric> numeric_;
    struct LeaveRule {
        std::function<void(Qt::FocusReason)> action;
        Leaving when;
    };
    QHash<QObject*, LeaveRule> leave_;
    QHash<QObject*, std::function<void()>> focus_;
    QHash<QObject*, QString> lastGood_;
    bool quiet_ = false;
    QPointer<QWidget> cancel_;
    QPointer<QWidget> exit_;
    // The leave action held back as the focus went from its box to Cancel or Exit.
    struct HeldBack {
        QPointer<QWidget> box;
        std::function<void(Qt::FocusReason)> action;
        Qt::FocusReason reason;
    };
    std::optional<HeldBack> heldBack_;
    // The action held back while Cancel or Exit is held down: dropped by the click, held back
    // again when the button is let go without one.
    std::optional<HeldBack> pressedOver_;
};

}  // namespace ui
