/*
 * Answers the windows a test opens by taking over ui::Env's show hook. It records each window,
 * runs the script queued for its name once the window's event loop turns, then closes it if it is
 * still open. It also watches for report previews on a timer and sends keys, focus and wheel
 * events the way a user would.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

#include <gtest/gtest.h>

namespace testing_support {

WindowDriver::WindowDriver(ui::Env& env, Close close) : env_(env), close_(close)
{
    // Assigning the hook replaces whatever was there, so one driver serves an Env at a time; the
    // destructor empties it.
    env_.onShow = [this](const QString& name, QDialog* d) {
        shown << name;
        titles << d->windowTitle();
        if (onEveryShow) onEveryShow(name, d);
        // take() removes the script, so it runs only on the next window of that name; later ones
        // get an empty function and are only closed.
        auto script = scripts_.take(name);
        // The zero-delay timer fires once the dialog's own loop runs; with d as its context it is
        // dropped if d is deleted first.
        QTimer::singleShot(0, d, [this, name, d, script] {
            QPointer<QDialog> guard(d);
            if (script) script(d);
            // A progress window closes itself when its work ends; closing it would cancel the work.
            if (!guard || !guard->isVisible() || guard->inherits("QProgressDialog")) return;
            leftOpen << name;
            // reject() is what Esc calls on a QDialog, so a window's override of it runs;
            // done(Rejected) goes straight past it.
            if (close_ == Close::Esc) guard->reject();
            else guard->done(QDialog::Rejected);
        });
    };
}

WindowDriver::~WindowDriver() { env_.onShow = nullptr; }

void WindowDriver::drive(const QString& name, std::function<void(QDialog*)> script) { scripts_.insert(name, std::move(script)); }

void WindowDriver::wrongClass(QDialog* d)
{
    // A nonfatal failure: the test goes on and the window is closed as usual.
    ADD_FAILURE() << "the window " << d->objectName().toStdString() << " is not of the class the script expects";
}

PreviewCloser::PreviewCloser(std::function<void(QDialog&)> seen)
{
    watch_.setInterval(20);
    QObject::connect(&watch_, &QTimer::timeout, [seen = std::move(seen)] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The class is checked by its name, so this file needs no report headers; a modal window
        // of another class is left alone.
        if (!d || !d->inherits("reports::ReportPreview") || !d->isVisible()) return;
        if (seen) seen(*d);
        d->reject();
    });
    watch_.start();
}

namespace {

// Key by key: an ASCII character as its key, any other as a key that types it.
void keys(QWidget* control, const QString& text)
{
    for (const QChar c : text) {
        // keyClick(char) maps to a real key; other characters come as Key_unknown carrying the
        // text, so only text handling sees them.
        if (c.unicode() < 0x80) QTest::keyClick(control, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

// Sets no focus: the keys go to the box directly.
void type(QLineEdit* box, const QString& text) { keys(box, text); }

void typeInto(QWidget* control, const QString& text)
{
    control->setFocus();
    keys(control, text);
}

void typeOver(QLineEdit* box, const QString& text)
{
    box->setFocus();
    // With all text selected, the first key replaces it.
    box->selectAll();
    keys(box, text);
}

void pressEnter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }

void pressEsc(QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }

void leave(QWidget* box)
{
    // Only the event is delivered; the widget QApplication reports as focused stays the same.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

QWidget* focused() { return QApplication::focusWidget(); }

void turnWheel(QWidget* control, int notches, Qt::KeyboardModifiers held)
{
    QWidget* window = control->window();
    // In window coordinates, since the event goes to the window's handle.
    const QPoint at = control->mapTo(window, control->rect().center());
    for (int i = 0; i < std::abs(notches); ++i) {
        // 120 is one notch of angleDelta: notches = -3 sends three steps of -120.
        QWheelEvent step(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                         Qt::NoButton, held, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&step);
        // As the screen sends it: a spontaneous event (QApplication::sendEvent would make it one of the program).
        qApp->notify(window->windowHandle(), &step);
    }
}

}  // namespace testing_support
