#pragma once
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace ui {

class Env;

// Progress and Cancel for long work that runs on the window's own thread (where its database
// connection lives). Nothing shows for the first `showAfterMs`; then an application-modal
// progress window with the text, a bar and Cancel appears (announced to Env::onShow as
// WindowName) and stays until the guard goes. While it shows, step() repaints it and takes the
// user's Cancel, Esc or close box; the window being modal, nothing else can be clicked meanwhile.
// step() is cheap enough to call thousands of times a second: it draws at most every few
// hundredths of a second, and at once when the stage changes.
class WorkProgress {
public:
    static constexpr const char* WindowName = "progress";

    WorkProgress(Env& env, QWidget* parent, int showAfterMs = 1000) : WorkProgress(&env, parent, showAfterMs) {}
    // `env` null (a window that has none): the progress window is announced to no Env::onShow.
    // `windowName`: the object name the window is made and announced with.
    WorkProgress(Env* env, QWidget* parent, int showAfterMs = 1000, const char* windowName = WindowName);
    ~WorkProgress();
    WorkProgress(const WorkProgress&) = delete;
    WorkProgress& operator=(const WorkProgress&) = delete;

    // Tells where the work stands: its stage, `done` of `total` (a moving bar while `total` is
    // 0) and the text (made only when drawn). False once the user cancelled.
    bool step(int stage, qint64 done, qint64 total, const std::function<QString()>& text);
    bool cancelled() const { return cancelled_; }

private:
    void show();

    Env* env_;
    QWidget* parent_;
    const char* windowName_;
    int showAfterMs_;
    QElapsedTimer started_;
    QElapsedTimer drawn_;
    std::unique_ptr<QProgressDialog> dialog_;
    QProgressBar* bar_ = nullptr;
    int stage_ = -1;
    bool cancelled_ = false;
};

}  // namespace ui
