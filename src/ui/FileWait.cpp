/*
 * Shows the wait cursor and a delayed progress window while a database connection waits for a
 * lock, through hooks installed on db::Connection. The lock hook's on and off calls run begin()
 * and end(), which share one static Waiting record, and the poll asks that progress window whether
 * to keep waiting.
 */
#include "ui/FileWait.h"

#include "db/Connection.h"
#include "ui/WorkProgress.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <memory>

namespace ui {

namespace {

struct Waiting {
    Env* env = nullptr;
    std::unique_ptr<WorkProgress> progress;
    bool cursor = false;
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

bool onGuiThread() { return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread(); }

void begin()
{
    if (!onGuiThread()) return;
    Waiting& w = waiting();
    // The flag keeps the override cursor pushed only once, so the single restore in end() undoes
    // it even when begin() runs twice.
    if (!w.cursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        w.cursor = true;
    }
    QWidget* over = QApplication::activeModalWidget();
    if (!over) over = QApplication::activeWindow();
    w.progress = std::make_unique<WorkProgress>(w.env, over, FileWait::ShowAfterMs, FileWait::WindowName);
}

void end()
{
    if (!onGuiThread()) return;
    Waiting& w = waiting();
    w.progress.reset();
    if (w.cursor) {
        QGuiApplication::restoreOverrideCursor();
        w.cursor = false;
    }
}

bool stillWaiting(qint64)
{
    if (!onGuiThread()) return true;
    Waiting& w = waiting();
    // With no progress window the wait simply goes on.
    if (!w.progress) return true;
    return w.progress->step(0, 0, 0, [] { return QString::fromUtf8(FileWait::Text); });
}

}  // namespace

void FileWait::install(Env* env)
{
    waiting().env = env;
    db::Connection::setLockWaitHook([](bool on) { on ? begin() : end(); });
    db::Connection::setWaitPoll(stillWaiting);
}

void FileWait::forget(Env* env)
{
    if (waiting().env == env) waiting().env = nullptr;
}

}  // namespace ui
