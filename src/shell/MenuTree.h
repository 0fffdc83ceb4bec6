#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace core {
class AppState;
}

namespace shell {

// The main window's menu tree as data: every item with its control name, caption, shortcut,
// design states and the window it opens. The main window builds its menu bar from this list;
// the log-in's role table and the tests name items by the same control names.
struct MenuItemSpec {
    QString name;         // control name, e.g. "mnuRec"
    QString parent;       // control name of the top menu; empty for a top menu
    QString caption;      // "&" marks the access key, "&&" shows one "&"
    QString shortcut;     // portable key text ("Ctrl+O", "F1"), empty for none
    bool visible = true;  // design Visible; nothing ever changes it
    bool enabled = true;  // design Enabled; reset by log-in and log-off, changed by the role
    bool separator = false;
    QString window;  // window class the item opens modally; empty when it has its own handler or none
};

// Every item in display order; top menus come before their items.
const QList<MenuItemSpec>& menuTree();
// The item with this control name, or nullptr.
const MenuItemSpec* menuItem(const QString& name);

// What a role does to one item: switch it on, off, or leave it as it is.
enum class RoleSwitch { Keep, On, Off };

// The five roles, exactly as stored in tblPassword.tStat (letter case counts).
const QStringList& knownRoles();
bool isKnownRole(const QString& role);

// The role's column of the role menu table: (control name, on/off) for every item the role
// switches; items it keeps are left out. Nothing for a role that is not one of the five.
std::optional<QList<QPair<QString, bool>>> roleSwitches(const QString& role);

// The main-window caption when the window loads (and while nobody is logged in).
QString loadCaption(const core::AppState& state);
// The main-window caption once a user has logged in.
QString loggedInCaption(const core::AppState& state);
// The caption for the state as it is: the logged-in caption while a user is logged in, else the
// load caption.
QString currentCaption(const core::AppState& state);

}  // namespace shell
