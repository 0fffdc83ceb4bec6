#pragma once
// Shared pieces of the main-window, log-in and menu-check tests.
#include "CompanyBuilder.h"
#include "Fixtures.h"
#include "WindowDriver.h"
#include "core/PasswordHash.h"
#include "db/Tables.h"
#include "shell/LoginWindow.h"
#include "shell/MainWindow.h"
#include "shell/MenuTree.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace shell_test {

// A company with a name and a main window; windows shown through the factory are recorded and
// closed at once unless a test gives a script for them (WindowDriver).
struct ShellFixture : testing_support::AppFixture {
    ShellFixture() : driver(*env)
    {
        env->windows().add<shell::a03frmGate>(QStringLiteral("a03frmGate"));
        testing_support::CompanyBuilder(db()).named(QStringLiteral("Acme Ltd"));
        main = std::make_unique<shell::a00MDIPview>(*env);
        env->setMainWindow(main.get());
    }

    void addUser(const QString& name, const QString& password, const QString& role)
    {
        db().insert(db::tables::Password,
                    {{QStringLiteral("tName"), name},
                     {QStringLiteral("tpass"), core::PasswordHash::hash(password, core::PasswordHash::Strength::Fast)},
                     {QStringLiteral("tStat"), role}});
    }

    // Runs `script` on the next window of this name once its event loop runs.
    void drive(const QString& name, std::function<void(QDialog*)> script) { driver.drive(name, std::move(script)); }

    testing_support::WindowDriver driver;
    QStringList& shown = driver.shown;
    QStringList& titles = driver.titles;
    std::unique_ptr<shell::a00MDIPview> main;
};

using testing_support::leave;

inline void enterUser(shell::a03frmGate& w, const QString& id)
{
    w.txtUser->setText(id);
    leave(w.txtUser);
}

inline void enterPassword(shell::a03frmGate& w, const QString& password)
{
    w.txtPassword->setText(password);
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
}

// Logs in through the window: user, password, Enter, OK.
inline void logInThrough(shell::a03frmGate& w, const QString& id, const QString& password)
{
    enterUser(w, id);
    enterPassword(w, password);
    w.cmdOk->click();
}

// Every item (and top menu) of the main window that the user can reach, sorted.
inline QStringList usableItems(const shell::a00MDIPview& w)
{
    QStringList out;
    for (const shell::MenuItemSpec& s : shell::menuTree())
        if (w.isUsable(s.name)) out.append(s.name);
    out.sort();
    return out;
}

inline QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace shell_test
