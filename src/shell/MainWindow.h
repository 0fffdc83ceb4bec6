#pragma once
#include "shell/Login.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

class QAction;

namespace ui {
class Env;
}

namespace shell {

// The main window: the frame whose menu bar opens every other window. It keeps no data of its
// own; it holds the menu states, the caption and the life of the company connection (closing it
// releases CompanyDb).
class a00MDIPview : public QMainWindow {
    Q_OBJECT
public:
    explicit a00MDIPview(ui::Env& env, QWidget* parent = nullptr);

    // The menu item (or top menu's action) with this control name, or nullptr.
    QAction* item(const QString& name) const { return items_.value(name); }
    // The item's Enabled and Visible states. They are separate: a hidden item keeps the enabled
    // state a role gives it and still never shows (QAction reports a hidden action as disabled).
    bool isItemEnabled(const QString& name) const { return enabled_.value(name, false); }
    bool isItemVisible(const QString& name) const;
    // True when the user can reach the item: it and every menu above it are visible and enabled.
    bool isUsable(const QString& name) const;
    // Chooses the item as a click or its shortcut would; an item that cannot be reached does nothing.
    void choose(const QString& name);

    // Every item back to its design state.
    void resetMenus();
    // Applies the role's column of the role menu table to the current states. Returns false and
    // changes nothing for a role that is not one of the five.
    bool applyRole(const QString& role);
    // The log-in: every item back to its design state, then the role; then the logged-in caption.
    bool showLoggedIn(const QString& role);
    // Back to what a fresh window shows for the current state: design menus, load caption.
    void showLoggedOut();

    // Failed password checks of this run, shared by every log-in window the main window parents.
    LoginThrottle& loginThrottle() { return throttle_; }

    // File > Close, Log off, Exit.
    void fileClose();
    void logOff();
    void fileExit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void openItem(const QString& name);

    ui::Env& env_;
    void setItemEnabled(const QString& name, bool on);

    QHash<QString, QAction*> items_;
    QHash<QString, bool> enabled_;
    LoginThrottle throttle_;
};

// Creates the main window, makes it the environment's main window and shows it.
a00MDIPview* showMainWindow(ui::Env& env);

}  // namespace shell
