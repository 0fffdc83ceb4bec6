#include "WindowDriver.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testing_support {

WindowDriver::WindowDriver(ui::Env& env, Close close) : env_(env), close_(close)
{
    env_.onShow = [this](const QString& name, QDialog* d) {
        shown << name;
        titles << d->windowTitle();
        if (onEveryShow) onEveryShow(name, d);
        auto script = scripts_.take(name);
        QTimer::singleShot(0, d, [this, name, d, script] {
            QPointer<QDialog> guard(d);
            if (script) script(d);
            if (!guard || !guard->isVisible()) return;
            leftOpen << name;
            if (close_ == Close::Esc) guard->reject();
            else guard->done(QDialog::Rejected);
        });
    };
}

WindowDriver::~WindowDriver() { env_.onShow = nullptr; }

void WindowDriver::drive(const QString& name, std::function<void(QDialog*)> script) { scripts_.insert(name, std::move(script)); }

void WindowDriver::wrongClass(QDialog* d)
{
    ADD_FAILURE() << "the window " << d->objectName().toStdString() << " is not of the class the script expects";
}

void type(QLineEdit* box, const QString& text) { QTest::keyClicks(box, text); }

void pressEnter(QWidget* control) { QTest::keyClick(control, Qt::Key_Return); }

void pressEsc(QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }

void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

}  // namespace testing_support
