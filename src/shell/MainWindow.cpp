#include "shell/MainWindow.h"

#include "core/AppState.h"
#include "core/MessageService.h"
#include "shell/MenuChecks.h"
#include "shell/MenuTree.h"
#include "shell/ProgramEnd.h"
#include "ui/ScreenFit.h"
#include "ui/WindowFactory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace shell {

namespace {

// A menu caption as a window title: access-key marks dropped, "&&" shown as one "&".
QString titleFromCaption(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

}  // namespace

a00MDIPview::a00MDIPview(ui::Env& env, QWidget* parent) : QMainWindow(parent), env_(env)
{
    setObjectName(QStringLiteral("a00MDIPview"));
    setWindowTitle(QStringLiteral("Korvana"));
    setCentralWidget(new QWidget(this));
    resize(1024, 720);
    buildMenus();
    // Load: the caption for the current state and every item in its design state.
    showLoggedOut();
}

void a00MDIPview::buildMenus()
{
    QSet<QString> parents;
    for (const MenuItemSpec& s : menuTree())
        if (!s.parent.isEmpty()) parents.insert(s.parent);

    QHash<QString, QMenu*> menus;
    for (const MenuItemSpec& s : menuTree()) {
        QAction* a = nullptr;
        if (s.parent.isEmpty() && parents.contains(s.name)) {
            QMenu* m = menuBar()->addMenu(s.caption);
            m->setObjectName(s.name);
            menus.insert(s.name, m);
            a = m->menuAction();
        } else if (s.parent.isEmpty()) {
            a = menuBar()->addAction(s.caption);
        } else if (s.separator) {
            // Drawn as the style's one separator line: a separator with a text would be drawn as a
            // labelled section, the row of dashes beside a line of its own.
            a = menus.value(s.parent)->addSeparator();
        } else {
            a = menus.value(s.parent)->addAction(s.caption);
        }
        a->setObjectName(s.name);
        if (!s.shortcut.isEmpty()) a->setShortcut(QKeySequence(s.shortcut, QKeySequence::PortableText));
        if (!s.separator && !parents.contains(s.name)) {
            const QString name = s.name;
            connect(a, &QAction::triggered, this, [this, name] { choose(name); });
        }
        items_.insert(s.name, a);
    }
}

bool a00MDIPview::isUsable(const QString& name) const
{
    const MenuItemSpec* s = menuItem(name);
    if (!s || s->separator) return false;
    for (QString n = name; !n.isEmpty(); n = menuItem(n)->parent)
        if (!isItemVisible(n) || !isItemEnabled(n)) return false;
    return true;
}

bool a00MDIPview::isItemVisible(const QString& name) const
{
    const QAction* a = items_.value(name);
    return a && a->isVisible();
}

void a00MDIPview::setItemEnabled(const QString& name, bool on)
{
    enabled_.insert(name, on);
    items_.value(name)->setEnabled(on);
}

void a00MDIPview::choose(const QString& name)
{
    // A shortcut of an item under a disabled or hidden menu does nothing.
    if (!isUsable(name)) return;
    if (name == u"mnuClose") return fileClose();
    if (name == u"mnuGate") return logOff();
    if (name == u"mnuExit") return fileExit();
    openItem(name);
}

void a00MDIPview::openItem(const QString& name)
{
    const MenuItemSpec* s = menuItem(name);
    core::MessageService& messages = env_.messages();
    try {
        if (MenuChecks::forItem(name)) {
            const auto refusal = MenuChecks(env_.state().db()).firstMissing(name);
            if (refusal) {
                messages.notify(refusal->message, refusal->style);
                return;
            }
        }
        if (s->window.isEmpty()) return;  // checks only (the salary items)
        env_.showModal(s->window, this, titleFromCaption(s->caption));
    } catch (const std::exception& e) {
        messages.errorNotice(e);
    }
}

void a00MDIPview::resetMenus()
{
    for (const MenuItemSpec& s : menuTree()) {
        items_.value(s.name)->setVisible(s.visible);
        setItemEnabled(s.name, s.enabled);
    }
}

bool a00MDIPview::applyRole(const QString& role)
{
    const auto switches = roleSwitches(role);
    if (!switches) return false;
    for (const auto& [name, on] : *switches) setItemEnabled(name, on);
    return true;
}

bool a00MDIPview::showLoggedIn(const QString& role)
{
    if (!isKnownRole(role)) return false;
    resetMenus();
    applyRole(role);
    setWindowTitle(loggedInCaption(env_.state()));
    return true;
}

void a00MDIPview::showLoggedOut()
{
    resetMenus();
    // A company open with nobody logged in (a log-in cancelled, a first run left): the user can
    // log in again ("Log off" shows the log-in) and close the company; nothing of a previous
    // user's menus is usable.
    if (env_.state().hasCompany()) {
        setItemEnabled(QStringLiteral("mnuGate"), true);
        setItemEnabled(QStringLiteral("mnuClose"), true);
    }
    setWindowTitle(loadCaption(env_.state()));
}

void a00MDIPview::fileClose()
{
    env_.state().closeCompany();
    // A fresh main window takes over; this one goes.
    a00MDIPview* fresh = showMainWindow(env_);
    fresh->throttle_ = throttle_;
    close();
}

void a00MDIPview::logOff()
{
    // Nobody is logged in from here on: the previous user's menus are gone before the log-in
    // window appears, whatever happens in it.
    env_.state().logOut();
    showLoggedOut();
    try {
        env_.showModal(QStringLiteral("a03frmGate"), this);
    } catch (const std::exception& e) {
        env_.messages().errorNotice(e);
    }
}

void a00MDIPview::fileExit()
{
    close();
    // The program ends when no window is left; it never runs on without a visible window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != this && w->isVisible() && type != Qt::Popup && type != Qt::ToolTip) return;
    }
    endProgram();
}

void a00MDIPview::closeEvent(QCloseEvent* event)
{
    // Unloading releases the company connection.
    env_.state().closeCompany();
    QMainWindow::closeEvent(event);
}

a00MDIPview* showMainWindow(ui::Env& env)
{
    auto* w = new a00MDIPview(env);
    w->setAttribute(Qt::WA_DeleteOnClose);
    env.setMainWindow(w);
    ui::placeWithinScreen(*w);
    w->show();
    return w;
}

}  // namespace shell
