#include "ui/KeyboardReturn.h"

#include <QApplication>

namespace ui {

namespace {

// The window itself when it is shown, else the nearest window above it that is.
QWidget* shownWindow(QWidget* w)
{
    while (w && !(w->window()->isVisible())) w = w->window()->parentWidget();
    return w ? w->window() : nullptr;
}

}  // namespace

KeyboardReturn::KeyboardReturn(QWidget* under, QWidget* fallback) : under_(under), fallback_(fallback) {}

KeyboardReturn::~KeyboardReturn()
{
    QWidget* target = shownWindow(under_);
    if (!target) target = shownWindow(fallback_);
    if (!target) return;
    // Another modal window that is up keeps the keyboard (its own end returns it).
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != target) return;
    if (QApplication::activeWindow() != target) target->activateWindow();
}

}  // namespace ui
