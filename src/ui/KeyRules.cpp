#include "ui/KeyRules.h"

#include "core/MessageService.h"
#include "core/Money.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWidget>

#include <utility>

namespace ui {

KeyRules::KeyRules(QWidget* window, core::MessageService& messages) : QObject(window), window_(window), messages_(messages)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    // The window closing takes a leave action held back along (dropHeldBack).
    window->installEventFilter(this);
}

void KeyRules::enterMovesTo(QWidget* from, QWidget* to)
{
    next_.insert(from, to);
    from->installEventFilter(this);
}

void KeyRules::chain(std::initializer_list<QWidget*> controls)
{
    QWidget* prev = nullptr;
    for (QWidget* w : controls) {
        if (prev) enterMovesTo(prev, w);
        w->installEventFilter(this);
        prev = w;
    }
}

void KeyRules::enterRuns(QWidget* from, std::function<void()> action)
{
    actions_.insert(from, std::move(action));
    from->installEventFilter(this);
}

void KeyRules::onLeave(QWidget* box, std::function<void(Qt::FocusReason)> action, Leaving when)
{
    leave_.insert(box, LeaveRule{std::move(action), when});
    box->installEventFilter(this);
}

void KeyRules::onLeave(QWidget* box, std::function<void()> action, Leaving when)
{
    onLeave(
        box, [action = std::move(action)](Qt::FocusReason) { action(); }, when);
}

void KeyRules::onFocus(QWidget* box, std::function<void()> action)
{
    focus_.insert(box, std::move(action));
    box->installEventFilter(this);
}

void KeyRules::onChange(QLineEdit* box, std::function<void()> action)
{
    connect(box, &QLineEdit::textChanged, this, [this, action = std::move(action)] {
        if (!quiet_) action();
    });
}

void KeyRules::quietly(const std::function<void()>& clear)
{
    const QScopedValueRollback<bool> hold(quiet_, true);
    clear();
}

void KeyRules::exits(QWidget* cancel, QWidget* exit)
{
    cancel_ = cancel;
    exit_ = exit;
    for (QWidget* control : {cancel, exit}) {
        auto* b = qobject_cast<QAbstractButton*>(control);
        if (!b) continue;
        // Nothing held back runs while the button is down, nor while its click does its work.
        connect(b, &QAbstractButton::pressed, this, [this] {
            if (heldBack_) pressedOver_ = std::exchange(heldBack_, std::nullopt);
        });
        connect(b, &QAbstractButton::clicked, this, [this] { pressedOver_.reset(); });
        // Its release is seen before the button's own handling (letGoOff).
        b->installEventFilter(this);
    }
}

void KeyRules::letGoOff(QObject* watched, QEvent* event)
{
    // Released off the button (moved off while down, or let go outside it) the press clicks
    // nothing: the action is held back again, for the focus going on.
    if (!pressedOver_ || event->type() != QEvent::MouseButtonRelease || !isCancelOrExit(qobject_cast<QWidget*>(watched))) return;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* release = static_cast<QMouseEvent*>(event);
    if (button && release->button() == Qt::LeftButton &&
        (!button->isDown() || !button->rect().contains(release->position().toPoint())))
        heldBack_ = std::exchange(pressedOver_, std::nullopt);
}

bool KeyRules::isCancelOrExit(const QWidget* control) const { return control && (control == cancel_ || control == exit_); }

void KeyRules::focusMoved(QWidget* now)
{
    // The focus going away with the window (a message box, another window) is not a move on.
    if (!heldBack_ || !now || isCancelOrExit(now) || !window_->isAncestorOf(now)) return;
    HeldBack held = *heldBack_;
    heldBack_.reset();
    if (!held.box || now == held.box || quiet_) return;
    held.action(held.reason);
}

bool KeyRules::pointsAt(Qt::FocusReason reason) { return reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason; }

bool KeyRules::userLeft(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void KeyRules::numeric(QLineEdit* box, Numeric rule)
{
    numeric_.insert(box, std::move(rule));
    lastGood_.insert(box, box->text());
    box->installEventFilter(this);
    // Text set by the window counts as good too, so a refused paste never brings back an old value.
    connect(box, &QLineEdit::textChanged, this, [this, box](const QString& t) {
        if (acceptsText(numeric_[box], t)) lastGood_[box] = t;
    });
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) { onEdited(box, t); });
}

void KeyRules::disableDefaultButtons(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void KeyRules::adoptButtons(QWidget* window)
{
    disableDefaultButtons(window);
    for (QPushButton* b : window->findChildren<QPushButton*>()) b->installEventFilter(this);
}

bool KeyRules::acceptsText(const Numeric& rule, const QString& text) const
{
    int dots = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') continue;
        if (c == u'.') {
            ++dots;
            continue;
        }
        if (c == u'-' && rule.allowMinus) continue;
        return false;
    }
    if (core::Money::hasMoreDecimals(text)) return false;
    return dots <= 1 || rule.secondDot == SecondDot::Accept;
}

void KeyRules::onEdited(QLineEdit* box, const QString& text)
{
    // Pasted or otherwise inserted text goes through the same rule as typed keys.
    const Numeric& rule = numeric_[box];
    if (acceptsText(rule, text)) {
        lastGood_[box] = text;
        return;
    }
    const QString good = lastGood_.value(box);
    box->setText(good);
    box->setModified(true);  // the user edited the box: a lookup leaves it as it is
    // Only a second "." wrong: as when it is typed, dropped without a word or refused with the
    // box's second-dot message.
    Numeric oneDot = rule;
    oneDot.secondDot = SecondDot::Accept;
    if (acceptsText(oneDot, text)) {
        if (rule.secondDot == SecondDot::Refuse)
            messages_.notify(rule.secondDotMessage.isEmpty() ? rule.message : rule.secondDotMessage, rule.style);
        return;
    }
    messages_.notify(rule.message, rule.style);
}

void KeyRules::dropHeldBack(QObject* watched, QEvent* event)
{
    // The window hidden by the program (closed, whichever way), not minimised: what was held back
    // for its Exit is over; shown again, it starts without it.
    if (watched != window_ || event->type() != QEvent::Hide || event->spontaneous()) return;
    heldBack_.reset();
    pressedOver_.reset();
}

bool KeyRules::eventFilter(QObject* watched, QEvent* event)
{
    letGoOff(watched, event);
    dropHeldBack(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (quiet_) return QObject::eventFilter(watched, event);
        if (auto l = leave_.find(watched); l != leave_.end() && (l->when == Leaving::Any || userLeft(reason))) {
            const auto action = l->action;  // the action may change the rules
            // The focus has moved already when the box it left is told. Only the user pointing at
            // Cancel or Exit (a press on it, its shortcut key) holds the action back: Tab, Backtab
            // and the window's own moves leave the box as any other move does.
            if (pointsAt(reason) && isCancelOrExit(QApplication::focusWidget())) {
                heldBack_ = HeldBack{static_cast<QWidget*>(watched), action, reason};
                pressedOver_.reset();
            } else {
                action(reason);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto f = focus_.find(watched); f != focus_.end() && !quiet_) {
            const auto action = f.value();
            action();
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    if (enter) {
        if (auto a = actions_.find(watched); a != actions_.end()) {
            a.value()();
            return true;
        }
        if (auto n = next_.find(watched); n != next_.end()) {
            if (n.value()) n.value()->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
            b->click();
            return true;
        }
        return false;
    }

    if (auto r = numeric_.find(watched); r != numeric_.end()) {
        const Numeric& rule = r.value();
        auto* box = static_cast<QLineEdit*>(watched);
        const QString t = key->text();
        if (key->matches(QKeySequence::Paste) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;  // editing shortcuts; pasted text is checked in onEdited
        // Keys that type nothing (arrows, Backspace, Delete, Tab, Esc, ...) keep their own work:
        // Tab moves on, Esc reaches the window's Exit.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || t.isEmpty() || t[0].unicode() < 0x20 ||
            t[0].unicode() == 0x7f)
            return false;
        // A key that would give the number more than four decimals is refused: no amount or
        // quantity holds them, and none is stored as another number.
        QString after = box->text();
        if (box->hasSelectedText()) after.replace(box->selectionStart(), box->selectedText().size(), t);
        else after.insert(box->cursorPosition(), t);
        if (core::Money::hasMoreDecimals(after) && !core::Money::hasMoreDecimals(box->text())) {
            messages_.notify(rule.message, rule.style);
            return true;
        }
        if (t == u"." && !rule.dotKey) {
            messages_.notify(rule.message, rule.style);
            return true;
        }
        if (t == u".") {
            if (rule.secondDot == SecondDot::Accept || !box->text().contains(u'.') || box->selectedText().contains(u'.'))
                return false;
            if (rule.secondDot == SecondDot::Drop) return true;
            messages_.notify(rule.secondDotMessage.isEmpty() ? rule.message : rule.secondDotMessage, rule.style);
            return true;
        }
        if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') return false;
        if (t == u"-" && rule.allowMinus) return false;
        messages_.notify(rule.message, rule.style);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
