#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QDialog;

namespace core {
class AppState;
class MessageService;
}  // namespace core

namespace ui {

class Env;

// Makes windows by their class name, so that a menu item, a button or a hand-over opens a window
// of another layer without linking to it. Each layer registers its windows at start.
class WindowFactory {
public:
    using Maker = std::function<QDialog*(Env& env, QWidget* parent)>;

    void add(const QString& name, Maker maker);
    // Registers window class T under its name: add<b02frmHofAcc>("b02frmHofAcc").
    template <class T>
    void add(const QString& name)
    {
        add(name, [](Env& env, QWidget* parent) -> QDialog* { return new T(env, parent); });
    }
    bool has(const QString& name) const { return makers_.contains(name); }
    // Every name registered, sorted.
    QStringList names() const;
    // A new window, or nullptr when no maker is registered under the name.
    QDialog* create(const QString& name, Env& env, QWidget* parent) const;

private:
    QHash<QString, Maker> makers_;
};

// What windows are given: the application state and the factory to open other windows.
class Env {
public:
    // The windows of this environment show that they wait while a writer waits for its turn or
    // a statement for a lock that another program holds on the company file (FileWait), for at
    // most the setting WriterWaitSeconds.
    explicit Env(core::AppState& state);
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

    core::AppState& state() const { return state_; }
    core::MessageService& messages() const;
    WindowFactory& windows() { return windows_; }

    // Shows a window modally and returns when it closes. A name without a window yet shows a
    // small placeholder naming it. Returns the dialog's result code.
    int showModal(const QString& name, QWidget* parent = nullptr, const QString& caption = {});
    // Shows a window modeless; it is deleted when it closes.
    QDialog* showModeless(const QString& name, QWidget* parent = nullptr, const QString& caption = {});

    // The main window, parent of the windows it opens (may be null in tests).
    QWidget* mainWindow() const { return main_; }
    void setMainWindow(QWidget* w) { main_ = w; }

    // Called by a test to watch windows as they are shown (name, the dialog).
    std::function<void(const QString&, QDialog*)> onShow;

private:
    QDialog* make(const QString& name, QWidget* parent, const QString& caption);

    core::AppState& state_;
    WindowFactory windows_;
    QPointer<QWidget> main_;
};

}  // namespace ui
