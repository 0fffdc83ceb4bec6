#include "OtherUser.h"

#include "core/Error.h"

#include <QList>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace testing_support {

namespace {
// Far longer than any wait of a working test; a ceiling only for a test that went wrong.
constexpr auto Ceiling = std::chrono::seconds(60);
}  // namespace

struct OtherUser::State {
    QString path;
    QString password;
    Work work;
    std::thread thread;
    std::mutex m;
    std::condition_variable changed;
    std::thread::id id;
    bool waited = false;
    bool ended = false;
    QString error;
};

namespace {

// The program has one lock-wait hook. While other users run, it is replaced by one that notes
// the wait of each other user's thread and passes the calls of every other thread (the test's
// own) on to the hook it replaced, which may touch the GUI.
struct Waits {
    std::mutex m;
    QList<std::shared_ptr<OtherUser::State>> running;
    std::function<void(bool)> previous;
};

Waits& waits()
{
    static Waits w;
    return w;
}

void noteWait(bool waiting)
{
    std::shared_ptr<OtherUser::State> mine;
    std::function<void(bool)> previous;
    {
        std::lock_guard<std::mutex> lock(waits().m);
        for (const auto& s : std::as_const(waits().running))
            if (s->id == std::this_thread::get_id()) mine = s;
        previous = waits().previous;
    }
    if (!mine) {
        if (previous) previous(waiting);
        return;
    }
    std::lock_guard<std::mutex> lock(mine->m);
    if (waiting) mine->waited = true;
    mine->changed.notify_all();
}

}  // namespace

OtherUser::OtherUser(QString companyPath, QString dbPassword, Work work) : s_(std::make_shared<State>())
{
    s_->path = std::move(companyPath);
    s_->password = std::move(dbPassword);
    s_->work = std::move(work);
}

OtherUser::~OtherUser() { finish(); }

void OtherUser::start()
{
    if (s_->thread.joinable()) return;
    std::unique_lock<std::mutex> registry(waits().m);
    if (waits().running.isEmpty()) waits().previous = db::Connection::setLockWaitHook(noteWait);
    waits().running.append(s_);
    // The thread's id is known (under the registry's lock) before the thread can wait.
    s_->thread = std::thread([s = s_] {
        {
            std::lock_guard<std::mutex> lock(waits().m);
        }
        QString error;
        try {
            auto c = db::Connection::open(s->path, s->password);
            s->work(*c);
        } catch (const core::Error& e) {
            error = e.text().isEmpty() ? QStringLiteral("refused without a text") : e.text();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        std::lock_guard<std::mutex> lock(s->m);
        s->error = error;
        s->ended = true;
        s->changed.notify_all();
    });
    s_->id = s_->thread.get_id();
}

bool OtherUser::startAndAwaitLockWait()
{
    start();
    std::unique_lock<std::mutex> lock(s_->m);
    return s_->changed.wait_for(lock, Ceiling, [this] { return s_->waited || s_->ended; });
}

bool OtherUser::endsWithin(int ms)
{
    std::unique_lock<std::mutex> lock(s_->m);
    return s_->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return s_->ended; });
}

QString OtherUser::finish()
{
    if (s_->thread.joinable()) {
        s_->thread.join();
        std::lock_guard<std::mutex> registry(waits().m);
        waits().running.removeOne(s_);
        if (waits().running.isEmpty()) db::Connection::setLockWaitHook(std::move(waits().previous));
    }
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->error;
}

bool OtherUser::waited() const
{
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->waited;
}

}  // namespace testing_support
