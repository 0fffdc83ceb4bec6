#pragma once
#include <QPointer>
#include <QWidget>

namespace ui {

// Gives the keyboard back to the window under a modal window once it closes. Made before the
// modal window runs and ended after it has closed: the window it names (or, when that one has
// closed meanwhile, the nearest window above it that is still shown, else `fallback`) becomes the
// active window again. Without this a window manager may leave no window active when a modal
// window and the one under it close one right after the other (a log-in, then the Open File
// window), and no key reaches the program until the user clicks a window.
class KeyboardReturn {
public:
    explicit KeyboardReturn(QWidget* under, QWidget* fallback = nullptr);
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

private:
    QPointer<QWidget> under_;
    QPointer<QWidget> fallback_;
};

}  // namespace ui
