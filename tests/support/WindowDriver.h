#pragma once
#include "ui/WindowFactory.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace testing_support {

// Drives the windows a test opens through ui::Env. Every window shown is recorded (name and
// caption); a script given for a name runs on the next window of that name once its event loop
// runs; a window the script leaves open is closed so that no test hangs on a modal window (but a
// progress window, which closes itself when its work ends).
// Message boxes are answered by the fixture's ScriptedMessageService (queueAnswer).
class WindowDriver {
public:
    // How a window left open is closed: as the user's Esc (through the window's Exit) or at once.
    enum class Close { Esc, AtOnce };

    explicit WindowDriver(ui::Env& env, Close close = Close::Esc);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Runs `script` on the next window of this name.
    void drive(const QString& name, std::function<void(QDialog*)> script);
    // The same with the window's own class: drive<a03frmGate>("a03frmGate", [](auto& w) {...}).
    template <class W>
    void drive(const QString& name, std::function<void(W&)> script)
    {
        drive(name, [script = std::move(script)](QDialog* d) {
            if (auto* w = qobject_cast<W*>(d)) script(*w);
            else wrongClass(d);
        });
    }
    // Runs for every window as it is shown, before its event loop (e.g. to make hashing fast).
    std::function<void(const QString&, QDialog*)> onEveryShow;

    QStringList shown;     // window names in the order shown
    QStringList titles;    // their captions
    QStringList leftOpen;  // windows the driver had to close

private:
    static void wrongClass(QDialog* d);

    ui::Env& env_;
    Close close_;
    QHash<QString, std::function<void(QDialog*)>> scripts_;
};

// Closes every print preview (reports::ReportPreview) as soon as it opens, for as long as it
// lives, handing the preview to `seen` first (which may press its keys). The preview runs an
// event loop of its own, so it is watched by polling.
class PreviewCloser {
public:
    explicit PreviewCloser(std::function<void(QDialog&)> seen = {});

private:
    QTimer watch_;
};

// What a user does in a window.
// Types text into a box key by key, as the user would (key filters see each key); characters
// beyond ASCII come as keys that type them.
void type(QLineEdit* box, const QString& text);
// Gives a control (a box or a list) the focus, then types into it key by key.
void typeInto(QWidget* control, const QString& text);
// Gives a box the focus and types over its whole text key by key.
void typeOver(QLineEdit* box, const QString& text);
// Enter in a control.
void pressEnter(QWidget* control);
// Esc in a window.
void pressEsc(QWidget* window);
// The user leaves a box (Tab or a click elsewhere): the box loses the focus to the window.
void leave(QWidget* box);
// The control that holds the focus now.
QWidget* focused();
// The user turns the mouse wheel `notches` steps (up, away from the user, when positive; down
// when negative) with the pointer resting on the middle of a control of a shown window. Each step
// comes as the screen sends it, to the window at that point: it reaches whatever control is there
// by then and goes on to the controls round it that do not take it; `held` are the keys held
// meanwhile (Ctrl, Shift, ...).
void turnWheel(QWidget* control, int notches, Qt::KeyboardModifiers held = Qt::NoModifier);

}  // namespace testing_support
